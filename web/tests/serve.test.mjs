// scripts/web --serve's server: gzip for text, validators, and 304 for a file that has not changed.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { monitorEventLoopDelay, performance } from 'node:perf_hooks';
import { after, before, test } from 'node:test';
import { gunzipSync } from 'node:zlib';

import { serve } from '../serve.mjs';

let site;
let root;
before(async () => {
  root = mkdtempSync(path.join(tmpdir(), 'soramine-serve-'));
  writeFileSync(path.join(root, 'index.html'), '<!doctype html><p>ソラミネ</p>'.repeat(50));
  writeFileSync(path.join(root, 'soramine-gothic.woff2'), Buffer.alloc(300, 7));
  site = await serve(root);
});
after(() => {
  site.server.close();
  rmSync(root, { recursive: true, force: true });
});

const get = (file, headers = {}) => fetch(new URL(file, site.url), { headers });

test('text goes brotli or gzip to a browser that takes it, plain to one that does not', async () => {
  for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip, deflate', 'gzip'], ['identity', null]]) {
    const response = await fetch(new URL('index.html', site.url), { headers: { 'Accept-Encoding': accept } });
    assert.equal(response.status, 200);
    assert.equal(response.headers.get('content-encoding'), encoding, accept);
    assert.equal(response.headers.get('vary'), 'Accept-Encoding');
    assert.match(await response.text(), /^<!doctype html><p>ソラミネ/);  // fetch unpacks gzip itself
  }
  const raw = await new Promise((resolve) => {
    import('node:http').then(({ get: httpGet }) => httpGet(new URL('index.html', site.url), { headers: { 'Accept-Encoding': 'gzip' } },
      (response) => { const parts = []; response.on('data', (p) => parts.push(p)); response.on('end', () => resolve(Buffer.concat(parts))); }));
  });
  assert.ok(gunzipSync(raw).toString().startsWith('<!doctype html>'), 'the body is gzip');
});

test('a font, already packed, goes as it is', async () => {
  const response = await get('soramine-gothic.woff2', { 'Accept-Encoding': 'gzip' });
  assert.equal(response.headers.get('content-encoding'), null);
  assert.equal(response.headers.get('content-type'), 'font/woff2');
});

test('validators: the same file again is 304 by ETag and by Last-Modified; a changed file is 200', async () => {
  const first = await get('index.html');
  const etag = first.headers.get('etag');
  const modified = first.headers.get('last-modified');
  assert.ok(etag && modified);
  assert.equal(first.headers.get('cache-control'), 'no-cache');
  assert.equal((await get('index.html', { 'If-None-Match': etag })).status, 304);
  assert.equal((await get('index.html', { 'If-Modified-Since': modified })).status, 304);
  assert.equal((await get('index.html', { 'If-None-Match': '"other"' })).status, 200);
  writeFileSync(path.join(root, 'index.html'), '<!doctype html><p>new</p>');
  const changed = await get('index.html', { 'If-None-Match': etag });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.get('etag'), etag);
});

test('nothing outside the site', async () => {
  assert.equal((await get('missing.js')).status, 404);
  const outside = await new Promise((resolve) => {
    import('node:http').then(({ get: httpGet }) => httpGet({ host: '127.0.0.1', port: new URL(site.url).port, path: '/../../etc/passwd' },
      (response) => { response.resume(); resolve(response.statusCode); }));
  });
  assert.ok([403, 404].includes(outside), `status ${outside}`);  // the URL's own .. is resolved before the path is looked at
});

test('packing a large file holds up nothing else: the packing is off the event loop', async () => {
  // Text that brotli at its best takes a while over: a megabyte of random words.
  let seed = 1;
  const word = () => (seed = (seed * 48271) % 2147483647).toString(36);
  writeFileSync(path.join(root, 'large.js'), Array.from({ length: 200000 }, word).join(' '));
  const stalls = monitorEventLoopDelay({ resolution: 10 });
  stalls.enable();
  const started = performance.now();
  const response = await get('large.js', { 'Accept-Encoding': 'br' });
  await response.arrayBuffer();
  const tookMs = performance.now() - started;
  stalls.disable();
  assert.equal(response.headers.get('content-encoding'), 'br');
  const longestStallMs = stalls.max / 1e6;
  assert.ok(longestStallMs < tookMs / 2, `the event loop stood still ${longestStallMs} ms of ${tookMs} ms`);
});

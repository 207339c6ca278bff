// Serves the built site from its folder on the loopback address, as a good static
// host would: files only, with the types browsers need (application/wasm), gzip
// or brotli for text when the browser takes it, and validators (ETag, Last-Modified) so that
// a repeat visit gets 304 for every file that has not changed.
//   node web/serve.mjs DIR [PORT]
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants, gzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
};
const PACKED_ALREADY = new Set(['.png', '.woff2']);

// Each packing is made when a browser first asks for it, off the event loop, and
// then kept. Brotli at quality 5, as hosts pack on the fly: its best (11) takes
// some forty times as long over the program and xterm.js for a tenth less.
export const BROTLI_QUALITY = 5;
const PACKERS = {
  br: (bytes) => promisify(brotliCompress)(bytes,
    { params: { [constants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
  gzip: (bytes) => promisify(gzip)(bytes, { level: 9 }),
};

// A file's bytes, its packings and its validators, kept while the file is unchanged.
const files = new Map();
async function load(file, info) {
  const kept = files.get(file);
  if (kept && kept.mtimeMs === info.mtimeMs && kept.size === info.size) return kept;
  const bytes = await readFile(file);
  const entry = {
    mtimeMs: info.mtimeMs,
    size: info.size,
    bytes,
    packable: !PACKED_ALREADY.has(path.extname(file)),
    packed: {},  // encoding: the promise of its bytes
    etag: `"${createHash('sha256').update(bytes).digest('base64url').slice(0, 22)}"`,
    modified: new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString(),
  };
  files.set(file, entry);
  return entry;
}

function unchanged(request, entry) {
  const tags = request.headers['if-none-match'];
  if (tags) return tags.split(',').some((tag) => tag.trim().replace(/^W\//, '') === entry.etag);
  const since = request.headers['if-modified-since'];
  return Boolean(since) && Date.parse(since) >= Date.parse(entry.modified);
}

async function answerFile(request, response, file) {
  const entry = await load(file, await stat(file));
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',  // kept, and asked about again on every visit
    ETag: entry.etag,
    'Last-Modified': entry.modified,
    Vary: 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  if (unchanged(request, entry)) {
    response.writeHead(304, headers);
    return response.end();
  }
  const accepted = request.headers['accept-encoding'] || '';
  const encoding = !entry.packable ? null : /\bbr\b/.test(accepted) ? 'br' : /\bgzip\b/.test(accepted) ? 'gzip' : null;
  if (encoding) entry.packed[encoding] ||= PACKERS[encoding](entry.bytes);
  const body = encoding ? await entry.packed[encoding] : entry.bytes;
  if (encoding) headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Resolves to {server, url} once listening; port 0 picks a free one.
export function serve(root, port = 0, host = '127.0.0.1') {
  const base = path.resolve(root);
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.join(base, decodeURIComponent(url.pathname));
    if (file !== base && !file.startsWith(base + path.sep)) return answer(response, 403);
    try {
      if ((await stat(file)).isDirectory()) file = path.join(file, 'index.html');
      await answerFile(request, response, file);
    } catch {
      answer(response, 404);
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve({ server, url: `http://${host}:${server.address().port}/` }));
  });
}

function answer(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain', 'X-Content-Type-Options': 'nosniff' });
  response.end(`${status}\n`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port = '8000'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const { url } = await serve(root, Number(port));
  console.log(`soramine: serving ${root} on ${url} (Ctrl-C to stop)`);
}

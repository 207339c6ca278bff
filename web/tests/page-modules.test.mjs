// The page's own small modules on their own, without a browser: the bell's pace,
// the input method's full-width keys, and the service worker's answer offline.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mock, test } from 'node:test';
import vm from 'node:vm';

const page = new URL('../page/', import.meta.url);
const source = (file) => readFileSync(new URL(file, page), 'utf8');
// The page's files are ES modules served to a browser; here they load from their text.
const load = (file) => import(`data:text/javascript,${encodeURIComponent(source(file))}`);

// ---- bell.js ----

// A clock the bell reads (performance.now) that moves only with the timers.
let now = 1000;
Object.defineProperty(globalThis, 'performance', { value: { now: () => now }, configurable: true, writable: true });
const { makeBell } = await load('bell.js');

function bellOnAPage() {
  const lit = [];  // when the mark lit
  const mark = { classList: { add: () => lit.push(now), remove: () => {} } };
  const soundBox = { checked: false, addEventListener: () => {} };
  return { ring: makeBell(mark, soundBox), lit };
}

function advance(ms) {
  for (let step = 0; step < ms; step += 10) {
    now += 10;
    mock.timers.tick(10);
  }
}

test('a bell that comes too soon after another is shown later, once, and later bells light the mark again', () => {
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const { ring, lit } = bellOnAPage();
    const start = now;
    ring();
    advance(100);
    ring();  // 100 ms after the first: shown 340 ms after it
    ring();  // and no third time for this one
    advance(400);
    assert.deepEqual(lit.map((t) => t - start), [0, 340]);
    advance(1000);
    ring();  // long after: at once
    assert.deepEqual(lit.map((t) => t - start), [0, 340, 1500]);
    advance(100);
    ring();  // too soon again: later again
    advance(400);
    assert.deepEqual(lit.map((t) => t - start), [0, 340, 1500, 1840]);
  } finally {
    mock.timers.reset();
  }
});

// ---- keys.js ----

test('every full-width digit and letter an input method commits is its key on the keyboard', async () => {
  const { halfWidthKeys } = await load('keys.js');
  const ascii = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
  const fullWidth = [...ascii].map((ch) => String.fromCharCode(ch.charCodeAt(0) + 0xfee0)).join('');
  assert.equal(halfWidthKeys(fullWidth), ascii);
  assert.equal(halfWidthKeys('ｚ'), 'z');  // the glossary's and the diagnosis menu's way back
  assert.equal(halfWidthKeys('あ１＠'), 'あ1＠', 'other characters stay as they are');
});

// ---- sw.js ----

// The service worker as the build writes it, in a worker scope of its own with a
// cache that answers as the browser's Cache does, and no network.
function offlineWorker(cached) {
  const handlers = {};
  const cache = {
    match(request, options = {}) {
      const key = (url) => {
        const u = new URL(url);
        if (options.ignoreSearch) u.search = '';
        return u.href;
      };
      const hit = cached.find((url) => key(url) === key(request.url));
      return Promise.resolve(hit ? { cachedFrom: hit } : undefined);
    },
  };
  const scope = {
    self: { addEventListener: (type, handler) => { handlers[type] = handler; }, location: { origin: 'https://soramine.test' } },
    caches: { open: () => Promise.resolve(cache) },
    fetch: () => Promise.reject(new TypeError('offline')),
    URL,
    Promise,
  };
  const text = source('sw.js').replace('@SITE_VERSION@', 'test').replace('@SITE_FILES@', "'index.html'");
  vm.runInNewContext(text, scope);
  return (url) => new Promise((resolve) => {
    handlers.fetch({ request: { method: 'GET', url }, respondWith: resolve });
  }).then((answer) => answer);
}

test('offline, the page opens from the cache also through a link with a query string', async () => {
  const fetchOffline = offlineWorker(['https://soramine.test/', 'https://soramine.test/index.html']);
  assert.deepEqual(await fetchOffline('https://soramine.test/'), { cachedFrom: 'https://soramine.test/' });
  assert.deepEqual(await fetchOffline('https://soramine.test/?source=homescreen'), { cachedFrom: 'https://soramine.test/' });
  assert.deepEqual(await fetchOffline('https://soramine.test/index.html?v=2'), {
    cachedFrom: 'https://soramine.test/index.html',
  });
});

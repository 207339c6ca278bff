// The page's figures for BENCHMARKS.md, in headless chromium on the loopback
// address (run by scripts/bench after scripts/web):
//   bytes of the site (every file the page loads, the font too; plain and gzip -9)
//   navigation to the complete main menu, median of 20 first and 20 repeat visits
//   the same with the CPU slowed six times, and on a 1.6 Mbps / 150 ms and a
//   400 kbps / 400 ms network: when the first word is painted (the intro and the
//   loading line), when the menu is usable (drawn, and its keys on the page)
//   layout shift over a phone's first visit on the slow network
//   a key to the reading view updated
//   time per paced step of the preface, against 5 ms
//   the result screen's draw: from the last answer's key to the drawn screen
// Exit status 1 when a goal is missed.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { BROTLI_QUALITY } from './serve.mjs';
import { SITE_DIR, contentLines, sleep, start } from './tests/browser.mjs';

const GOALS = { menuMs: 300, paceError: 0.10, siteGzipBytes: 1024 * 1024, slowMenuMs: 2000, slowWordMs: 500,
  phoneShift: 0.02 };
const PACE_STEP_MS = 5;
const NAVIGATIONS = 20;
const PACE_RUNS = 5;
const RESULT_RUNS = 3;
const SLOW_RUNS = 5;
const READING_RUNS = 10;
// The slow network of a phone far from its mast: 1.6 Mbps down, 750 kbps up, 150 ms.
const SLOW_NETWORK = { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
// And a phone with one bar: 400 kbps down and up, 400 ms.
const SLOWER_NETWORK = { download: 400e3 / 8, upload: 400e3 / 8, latency: 400 };
const CPU_SLOWDOWN = 6;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function siteBytes() {
  const kinds = { wasm: /\.wasm$/, JavaScript: /\.js$/, CSS: /\.css$/, HTML: /\.html$/, font: /\.woff2$/,
    icons: /\.png$/, manifest: /\.webmanifest$/ };
  const rows = {};
  let plain = 0;
  let gzip = 0;
  let brotli = 0;
  for (const name of readdirSync(SITE_DIR)) {
    const kind = Object.keys(kinds).find((k) => kinds[k].test(name));
    if (!kind) continue;  // the licence text is not loaded by the page
    const bytes = readFileSync(path.join(SITE_DIR, name));
    const packed = gzipSync(bytes, { level: 9 }).length;
    rows[kind] ??= { plain: 0, gzip: 0, files: [] };
    rows[kind].plain += bytes.length;
    rows[kind].gzip += packed;
    rows[kind].files.push(name);
    plain += bytes.length;
    gzip += packed;
    brotli += kind === 'font' || kind === 'icons' ? bytes.length
      : brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY } }).length;
  }
  return { rows, plain, gzip, brotli };
}

// Runs in the page before its script: timestamps of writes, of renders that show
// given texts, and of key presses.
function watch(marks) {
  const seen = { writes: [], marks: {}, keyAt: 0, loadingPainted: 0, readingAt: 0, keysShown: 0, shift: 0 };
  window.soramineBench = seen;
  document.addEventListener('keydown', () => { seen.keyAt = performance.now(); }, true);
  // The first paint shows the loading line; the reading view's changes are timed.
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === 'first-contentful-paint') seen.loadingPainted = entry.startTime;
  }).observe({ type: 'paint', buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (!entry.hadRecentInput) seen.shift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  document.addEventListener('readystatechange', () => {
    if (document.readyState !== 'interactive') return;  // parsed, its scripts not yet run
    new MutationObserver(() => { seen.readingAt = performance.now(); })
      .observe(document.getElementById('reading-live'), { childList: true, subtree: true });
    const keys = document.getElementById('keys');
    new MutationObserver(() => { if (!seen.keysShown && keys.children.length > 0) seen.keysShown = performance.now(); })
      .observe(keys, { childList: true });
  });
  let soramine;
  Object.defineProperty(window, 'soramine', {
    configurable: true,
    get: () => soramine,
    set(value) {
      soramine = value;
      const terminal = value.terminal;
      const write = terminal.write.bind(terminal);
      terminal.write = (data, callback) => {
        seen.writes.push(performance.now());
        write(data, callback);
      };
      terminal.onRender(() => {
        const buffer = terminal.buffer.active;
        for (const [name, [row, text]] of Object.entries(marks)) {
          if (buffer.getLine(row - 1).translateToString().includes(text)) seen.marks[name] ??= performance.now();
        }
      });
    },
  });
}

async function openWatched(context, url, marks, prepare = async () => {}) {
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await prepare(page);
  await page.evaluateOnNewDocument(watch, marks);
  await page.goto(url);
  return page;
}

async function until(page, test, what, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const seen = await page.evaluate(() => window.soramineBench);
    if (test(seen)) return seen;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

async function quiet(page, ms = 400) {  // no write for `ms`: the program waits for a key
  for (;;) {
    const n = await page.evaluate(() => window.soramineBench.writes.length);
    await sleep(ms);
    if (n === (await page.evaluate(() => window.soramineBench.writes.length))) return;
  }
}

const trimmed = (text) => text.trim();
const MENU = { menu: [18, trimmed(contentLines('main-menu.txt', 'main_menu.prompt')[0])] };
const PREFACE = { ...MENU, preface: [22, trimmed(contentLines('preface.txt', 'preface.return_hint')[0])] };
const RESULT = { ...MENU, result: [24, trimmed(contentLines('result.txt', 'result.prompt')[0])] };

// First visits (a fresh browser context each, nothing cached) alternate with
// repeat visits (one context kept: files and compiled code cached), so both
// meet the same load on the machine.
async function navigationTimes(session) {
  const first = [];
  const repeat = [];
  const kept = await session.browser.createBrowserContext();
  await (await openWatched(kept, session.url, MENU)).close();  // fills the cache
  for (let i = 0; i < NAVIGATIONS; i++) {
    for (const [context, times] of [[await session.browser.createBrowserContext(), first], [kept, repeat]]) {
      const page = await openWatched(context, session.url, MENU);
      const seen = await until(page, (s) => s.marks.menu, 'the main menu');
      times.push(seen.marks.menu);  // performance.now() counts from the navigation's start
      await page.close();
      if (context !== kept) await context.close();
    }
  }
  await kept.close();
  return { first, repeat };
}

// First and repeat visits under a slowed CPU or network: when the loading line is
// painted and when the menu is drawn.
async function slowVisits(session, prepare) {
  const rows = { first: [], repeat: [] };
  const kept = await session.browser.createBrowserContext();
  await (await openWatched(kept, session.url, MENU, prepare)).close();
  for (let i = 0; i < SLOW_RUNS; i++) {
    for (const [context, times] of [[await session.browser.createBrowserContext(), rows.first], [kept, rows.repeat]]) {
      const page = await openWatched(context, session.url, MENU, prepare);
      const seen = await until(page, (s) => s.marks.menu && s.keysShown, 'the main menu and its keys');
      times.push({ loading: seen.loadingPainted, menu: Math.max(seen.marks.menu, seen.keysShown) });
      await page.close();
      if (context !== kept) await context.close();
    }
  }
  await kept.close();
  return rows;
}

// A phone's first visit on the slow network: the layout shift until the menu is usable and a second after.
async function phoneShift(session) {
  const shifts = [];
  for (let i = 0; i < SLOW_RUNS; i++) {
    const context = await session.browser.createBrowserContext();
    const page = await openWatched(context, session.url, MENU, async (p) => {
      await p.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
      await p.emulateNetworkConditions(SLOW_NETWORK);
    });
    await until(page, (s) => s.marks.menu && s.keysShown, 'the main menu and its keys');
    await sleep(1000);
    shifts.push((await page.evaluate(() => window.soramineBench.shift)));
    await context.close();
  }
  return shifts;
}

// From a key to the reading view holding the next screen: 3 (the glossary, drawn
// at once) and z back to the menu.
async function readingUpdates(session) {
  const times = [];
  const page = await openWatched(session.browser, session.url, { ...MENU, glossary: [24, 'z'] });
  await until(page, (s) => s.marks.menu, 'the main menu');
  for (let i = 0; i < READING_RUNS; i++) {
    for (const key of ['3', 'z']) {
      await quiet(page);
      await page.evaluate(() => { window.soramineBench.readingAt = 0; });
      await page.keyboard.type(key);
      const seen = await until(page, (s) => s.readingAt > s.keyAt, 'the reading view');
      times.push(seen.readingAt - seen.keyAt);
    }
  }
  await page.close();
  return times;
}

async function paceRuns(session) {
  const runs = [];
  const page = await openWatched(session.browser, session.url, PREFACE);
  for (let i = 0; i < PACE_RUNS; i++) {
    await until(page, (s) => s.marks.menu, 'the main menu');
    await quiet(page);
    // Marks from the screen before are let go only now: the echo of the Enter that
    // left the preface is shown on the preface itself.
    await page.evaluate(() => { delete window.soramineBench.marks.preface; });
    const from = await page.evaluate(() => window.soramineBench.writes.length);
    await page.keyboard.type('1');
    const seen = await until(page, (s) => s.marks.preface, 'the preface');
    await quiet(page);
    const writes = seen.writes.slice(from);
    // The first write is the clear before the first step; one write per step after it.
    const steps = writes.length - 1;
    runs.push({ steps, perStep: (writes.at(-1) - writes[0]) / steps });
    await page.evaluate(() => { delete window.soramineBench.marks.menu; });
    await page.keyboard.press('Enter');
  }
  await page.close();
  return runs;
}

async function resultDraws(session) {
  const draws = [];
  for (let i = 0; i < RESULT_RUNS; i++) {
    const page = await openWatched(session.browser, session.url, RESULT);
    await until(page, (s) => s.marks.menu, 'the main menu');
    await page.keyboard.type('2a1');
    for (let item = 2; item <= 20; item++) {
      await page.keyboard.press('Enter');
      if (item < 20) await page.keyboard.type(item <= 13 ? '1' : '0');
    }
    await quiet(page, 600);  // item 20 drawn, its answer awaited
    await page.keyboard.type('0');
    const seen = await until(page, (s) => s.marks.result, 'the result screen');
    const written = seen.writes.find((t) => t >= seen.keyAt);  // the program's whole screen, one write
    draws.push({ total: seen.marks.result - seen.keyAt, program: written - seen.keyAt });
    await page.close();
  }
  return draws;
}

const session = await start();
const missed = [];
try {
  const bytes = siteBytes();
  console.log('== the page: bytes of the site ==');
  for (const [kind, row] of Object.entries(bytes.rows)) {
    console.log(`${kind.padEnd(10)} ${kib(row.plain).padStart(10)} plain ${kib(row.gzip).padStart(10)} gzip -9   (${row.files.join(', ')})`);
  }
  console.log(`${'total'.padEnd(10)} ${kib(bytes.plain).padStart(10)} plain ${kib(bytes.gzip).padStart(10)} gzip -9   goal <= ${kib(GOALS.siteGzipBytes)} gzip`);
  console.log(`as scripts/web --serve sends it to a browser that takes brotli: ${kib(bytes.brotli)}`);
  if (bytes.gzip > GOALS.siteGzipBytes) missed.push('site size');

  console.log(`\n== the page: navigation to the complete main menu (${NAVIGATIONS} first and ${NAVIGATIONS} repeat visits) ==`);
  const navigations = await navigationTimes(session);
  const spread = (times) => `median ${median(times).toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`;
  const menu = median(navigations.first);
  console.log(`first visit:  ${spread(navigations.first)}, goal <= ${GOALS.menuMs} ms`);
  console.log(`repeat visit: ${spread(navigations.repeat)}`);
  console.log(`load average: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  if (menu > GOALS.menuMs) missed.push('main menu time');

  const slow = [
    ['CPU slowed 6x', async (page) => page.emulateCPUThrottling(CPU_SLOWDOWN)],
    ['1.6 Mbps / 150 ms', async (page) => page.emulateNetworkConditions(SLOW_NETWORK)],
    ['400 kbps / 400 ms', async (page) => page.emulateNetworkConditions(SLOWER_NETWORK)],
  ];
  for (const [name, prepare] of slow) {
    console.log(`\n== the page: ${name} (${SLOW_RUNS} first and ${SLOW_RUNS} repeat visits) ==`);
    const rows = await slowVisits(session, prepare);
    for (const [visit, times] of Object.entries(rows)) {
      const loading = median(times.map((t) => t.loading));
      const drawn = median(times.map((t) => t.menu));
      console.log(`${visit.padEnd(6)} first word painted: median ${loading.toFixed(0)} ms; main menu usable: ${spread(times.map((t) => t.menu))}`);
      if (name.startsWith('1.6') && drawn > GOALS.slowMenuMs) missed.push(`menu on the slow network (${visit})`);
      if (name.startsWith('1.6') && loading > GOALS.slowWordMs) missed.push(`first word on the slow network (${visit})`);
    }
  }

  console.log(`\n== the page: layout shift over a phone's first visit at 1.6 Mbps / 150 ms (390x844, ${SLOW_RUNS} visits) ==`);
  const shifts = await phoneShift(session);
  console.log(`${shifts.map((v) => v.toFixed(4)).join(', ')}; goal < ${GOALS.phoneShift}`);
  if (Math.max(...shifts) >= GOALS.phoneShift) missed.push('layout shift on a phone');

  console.log(`\n== the page: a key to the reading view updated (${READING_RUNS} x 3 and z) ==`);
  const reading = await readingUpdates(session);
  console.log(`median ${median(reading).toFixed(1)} ms (min ${Math.min(...reading).toFixed(1)}, max ${Math.max(...reading).toFixed(1)})`);

  console.log(`\n== the page: paced steps of the preface (${PACE_RUNS} prefaces) ==`);
  const pace = await paceRuns(session);
  for (const run of pace) console.log(`${run.steps} steps, ${run.perStep.toFixed(3)} ms per step`);
  const perStep = median(pace.map((r) => r.perStep));
  const error = perStep / PACE_STEP_MS - 1;
  console.log(`median ${perStep.toFixed(3)} ms per step against ${PACE_STEP_MS} ms: ${(100 * error).toFixed(1)} %, goal within ${100 * GOALS.paceError} %`);
  if (Math.abs(error) > GOALS.paceError) missed.push('pace');

  console.log(`\n== the page: drawing the result screen (${RESULT_RUNS} whole checks) ==`);
  const draws = await resultDraws(session);
  const list = (key) => draws.map((d) => d[key].toFixed(1)).join(', ');
  console.log(`from the last answer's key to the drawn result screen: ${list('total')} ms; median ${median(draws.map((d) => d.total)).toFixed(1)} ms`);
  console.log(`of which key to the program's write of the screen: ${list('program')} ms; median ${median(draws.map((d) => d.program)).toFixed(1)} ms`);
} finally {
  await session.close();
}
if (missed.length > 0) {
  console.log(`\nGoal missed in: ${missed.join(', ')}`);
  process.exit(1);
}
console.log('\nEvery goal of the page met.');

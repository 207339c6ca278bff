// What the browser tests share: the built site served on the loopback address,
// Debian's chromium or firefox-esr driven headless by puppeteer-core (firefox
// through WebDriver BiDi), and the page's terminal read back cell by cell through
// the xterm.js buffer API.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = path.resolve(here, '../..');
export const SITE_DIR = process.env.SORAMINE_SITE || path.join(SOURCE_DIR, 'build-web/site');
export const CHROMIUM = process.env.SORAMINE_CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.SORAMINE_FIREFOX || '/usr/bin/firefox-esr';
// The engines every page test runs in; SORAMINE_BROWSERS=chromium (or firefox) for one.
export const ENGINES = (process.env.SORAMINE_BROWSERS || 'chromium firefox').split(/[\s,]+/).filter(Boolean);

export const COLOURS = { red: 1, green: 2, yellow: 3, blue: 4, cyan: 6, white: 7 };
export const DEFAULT = -1;  // a cell in the terminal's own colour
export const ANY = 'any';  // a look property a check leaves open

function launch(engine, profile) {
  if (engine === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, userDataDir: profile, headless: true });
  }
  // Shared memory in files under /tmp: a container's /dev/shm is often too small for several browsers.
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-dev-shm-usage'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium's sandbox refuses root
  return puppeteer.launch({ executablePath: CHROMIUM, userDataDir: profile, args });
}

// The site and a browser ('chromium' or 'firefox') for one test file; close() ends both.
export async function start(engine = 'chromium') {
  const { server, url } = await serve(SITE_DIR);
  const profile = mkdtempSync(path.join(tmpdir(), `soramine-${engine}-`));
  const browser = await launch(engine, profile);
  return {
    url,
    server,
    engine,
    browser,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The site and a browser for the tests of the enclosing describe: started before
// them and closed after them; the tests find it as `.session`.
export function sharedSession(engine) {
  const shared = { session: null };
  before(async () => {
    shared.session = await start(engine);
  });
  after(async () => {
    await shared.session?.close();
  });
  return shared;
}

// Runs in the page before its own script: when page.js hands out the terminal,
// count its bells, bell marks and screen clears, and (width 'wide') make xterm.js draw
// East Asian Ambiguous characters two columns wide, as Japanese users often set
// their terminals; xterm.js itself draws them narrow.
function watchPage(width) {
  const watch = { bells: 0, marks: [], inverted: 0, clears: 0 };
  window.soramineTest = watch;
  const wideProvider = {
    version: 'ambiguous-wide',
    wcwidth(cp) {
      if (cp < 32 || (cp >= 0x7f && cp < 0xa0)) return 0;
      if (cp < 0xa1 || (cp >= 0xff61 && cp <= 0xff9f)) return 1;
      return 2;  // wide, fullwidth and (the point here) ambiguous alike; the program sends no combining marks
    },
    charProperties(cp) {
      return this.wcwidth(cp) << 1;  // xterm.js's property value: width in bits 1-2, no joining
    },
  };
  let soramine;
  Object.defineProperty(window, 'soramine', {
    configurable: true,
    get: () => soramine,
    set(value) {
      soramine = value;
      const terminal = value.terminal;
      if (width === 'wide') {
        terminal.options.allowProposedApi = true;
        terminal.unicode.register(wideProvider);
        terminal.unicode.activeVersion = wideProvider.version;
      }
      terminal.onBell(() => watch.bells++);
      const write = terminal.write.bind(terminal);
      terminal.write = (data, callback) => {
        const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
        for (let i = 0; i + 3 < bytes.length; i++) {
          if (bytes[i] === 0x1b && bytes[i + 1] === 0x5b && bytes[i + 2] === 0x32 && bytes[i + 3] === 0x4a) watch.clears++;
        }
        write(data, callback);
      };
      // Each time the bell mark lights, and any filter or inversion over the screen.
      const mark = document.getElementById('bell');
      new MutationObserver(() => {
        if (mark.classList.contains('on')) watch.marks.push(performance.now());
        const look = getComputedStyle(terminal.element || document.getElementById('screen'));
        if (look.filter !== 'none') watch.inverted++;
      }).observe(mark, { attributes: true, attributeFilter: ['class'] });
    },
  });
}

// Runs in the page first: each breach of its Content-Security-Policy as a console
// error, which the tests count as the page's errors.
function reportPolicyViolations() {
  document.addEventListener('securitypolicyviolation', (event) => {
    console.error(`Content-Security-Policy: ${event.violatedDirective} blocked ${event.blockedURI || 'inline'}`);
  });
}

// A fresh page on the site, its terminal in the given width mode ('narrow' or 'wide').
// `before` is one more script to run ahead of the page's own; `prepare(page)` is
// awaited before the page is loaded (to hold back files, say).
export async function openPage(session, width, context = session.browser, before = null, prepare = null) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  // A page's load on a busy machine (every test file's browsers at once) is waited
  // for as long as anything else the tests wait for.
  page.setDefaultNavigationTimeout(WAIT_MS);
  await page.setViewport({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(reportPolicyViolations);
  await page.evaluateOnNewDocument(watchPage, width);
  if (before) await page.evaluateOnNewDocument(before);
  const prepared = prepare ? await prepare(page) : null;
  page.prepared = prepared;
  await page.goto(session.url);
  page.soramineErrors = errors;
  return page;
}

// Every cell of the terminal: row r (1-based) holds 80 cells of
// {t: text, w: width, fg, bg: palette index or DEFAULT, u: underline, k: blink}.
export async function snapshot(page) {
  return page.evaluate(() => {
    const terminal = window.soramine.terminal;
    const buffer = terminal.buffer.active;
    const colour = (palette, isDefault, value) => (isDefault ? -1 : palette ? value : -2);
    const rows = [null];
    for (let y = 0; y < terminal.rows; y++) {
      const line = buffer.getLine(buffer.viewportY + y);
      const cells = [null];
      for (let x = 0; x < terminal.cols; x++) {
        const c = line.getCell(x);
        cells.push({
          t: c.getChars() || ' ', w: c.getWidth(),
          fg: colour(c.isFgPalette(), c.isFgDefault(), c.getFgColor()),
          bg: colour(c.isBgPalette(), c.isBgDefault(), c.getBgColor()),
          u: c.isUnderline() !== 0, k: c.isBlink() !== 0,
        });
      }
      rows.push(cells);
    }
    return { rows, cursor: { row: buffer.cursorY + 1, col: buffer.cursorX + 1 }, watch: { ...window.soramineTest } };
  });
}

// Columns a character takes on the old console: one for ASCII and half-width
// katakana, two for every double-byte character.
export function consoleColumns(text) {
  let n = 0;
  for (const ch of text) n += ch.codePointAt(0) < 0x80 || /[\uff61-\uff9f]/.test(ch) ? 1 : 2;
  return n;
}

// Whether `text` stands at (row, col). A double-byte character is either one
// cell two wide, or (an ambiguous one on a terminal that draws it narrow) one
// cell followed by the blank the program put in the second column.
export function textAt(shot, row, col, text) {
  let c = col;
  for (const ch of text) {
    const cell = shot.rows[row][c];
    if (!cell || cell.t !== ch) return false;
    if (consoleColumns(ch) === 2 && cell.w !== 2 && shot.rows[row][c + 1].t !== ' ') return false;
    c += consoleColumns(ch);
  }
  return true;
}

export function textOf(shot, row, col, columns) {
  let out = '';
  for (let c = col; c < col + columns && c <= 80; c++) if (shot.rows[row][c].w !== 0) out += shot.rows[row][c].t;
  return out;
}

export function blankAt(shot, row, from, to) {
  for (let c = from; c <= to; c++) if (shot.rows[row][c].t !== ' ') return false;
  return true;
}

// The first cell in the span whose look differs, or null. look: {fg, bg, u, k};
// a black background counts as the terminal's own (black) one.
export function lookDiffers(shot, row, col, columns, look) {
  const want = { fg: DEFAULT, bg: DEFAULT, u: false, k: false, ...look };
  const black = (bg) => (bg === 0 ? DEFAULT : bg);
  for (let c = col; c < col + columns; c++) {
    const cell = shot.rows[row][c];
    if (cell.w === 0) continue;
    const same = (key, normal = (v) => v) => want[key] === ANY || normal(cell[key]) === normal(want[key]);
    if (!same('fg') || !same('bg', black) || !same('u') || !same('k')) {
      return `(${row}, ${c}) "${cell.t}" ${JSON.stringify(cell)}, expected ${JSON.stringify(want)}`;
    }
  }
  return null;
}

export function dump(shot) {
  return shot.rows.slice(1).map((cells, i) => `${String(i + 1).padStart(2)}|${textOf(shot, i + 1, 1, 80)}`).join('\n');
}

// How long a wait for the program gives it: the paced screens take a few seconds
// on an idle machine and several times that while other browsers and builds share it.
export const WAIT_MS = 45000;

// Polls the terminal until check(shot) holds; returns that snapshot. Each look
// copies the whole grid out of the page, so it looks every 50 ms, not more often.
export async function waitFor(page, check, what, timeoutMs = WAIT_MS) {
  const until = Date.now() + timeoutMs;
  let shot;
  for (;;) {
    shot = await snapshot(page);
    if (check(shot)) return shot;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}\n${dump(shot)}`);
    await sleep(50);
  }
}

// The lines of one [group] in content/FILE (N|text| lines).
export function contentLines(file, group) {
  const lines = readFileSync(path.join(SOURCE_DIR, 'content', file), 'utf8').split(/\r?\n/);
  const out = [];
  let inside = false;
  let found = false;
  for (const line of lines) {
    if (line === '' || line.startsWith('#')) continue;
    if (line.startsWith('[')) {
      inside = line === `[${group}]`;
      found ||= inside;
      continue;
    }
    if (inside) out.push(line.slice(line.indexOf('|') + 1, line.lastIndexOf('|')));
  }
  if (!found) throw new Error(`no [${group}] in content/${file}`);
  return out;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

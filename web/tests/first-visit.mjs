// A visitor's first time on the page, on a phone, on a slow link: the keys of
// every screen in the window at every phone size, text before the font, keys typed
// before the program runs, no layout shift, the font as an enhancement, a tap that
// asks for no soft keyboard, a reading view that reads as sentences, one grid
// size, no policy breach. Run in each engine (first-visit-*.test.mjs).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { WAIT_MS, dump, openPage, sharedSession, sleep, snapshot, textAt, waitFor } from './browser.mjs';
import {
  answerPrompt, anyRow, closingNote, diagnosisPrompt, glossaryHint, menuShown, nextQuestion, prefaceHint, resultPrompt,
} from './screen-texts.mjs';

const PHONE_SIZES = [[390, 844], [844, 390], [360, 640], [820, 1180]];
const DESKTOP = { width: 1366, height: 768 };
const MIN_TARGET_PX = 44;
const MIN_SIDEWAYS_TEXT_PX = 12;
const RUN_TIMEOUT_MS = 4 * WAIT_MS;
// The slow network of a phone far from its mast: 1.6 Mbps down, 750 kbps up, 150 ms.
const SLOW_NETWORK = { download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 };
const MAX_LAYOUT_SHIFT = 0.02;
const DECORATION = /[-=*]{3,}|[-=]>/;

// Waits until the program waits for a key with `check` true of the grid.
async function settled(page, check, what, timeoutMs = WAIT_MS) {
  await page.waitForFunction(() => window.soramine, { timeout: WAIT_MS });
  await waitFor(page, check, what, timeoutMs);
  await page.waitForFunction(() => !document.getElementById('reading').classList.contains('typing'), { timeout: WAIT_MS });
  await sleep(150);
  return snapshot(page);
}

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

// Where the keys, the grid and the main text are, as the page lays them out now.
const layout = (page) => page.evaluate(() => {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const terminal = window.soramine.terminal;
  const readingFirst = document.documentElement.classList.contains('reading-first');
  const scale = parseFloat(terminal.element.style.getPropertyValue('--grid-scale') || '1');
  return {
    window: { width: window.innerWidth, height: window.innerHeight },
    scrolled: document.scrollingElement.scrollTop,
    keys: [...document.querySelectorAll('#keys button')].map((b) => ({ key: b.dataset.key, ...box(b) })),
    screen: box(document.getElementById('screen')),
    grid: box(terminal.element),
    rowHeight: terminal.element.querySelector('.xterm-rows > div').getBoundingClientRect().height / scale,
    fontSize: terminal.options.fontSize,
    mainTextPx: readingFirst ? parseFloat(getComputedStyle(document.getElementById('reading')).fontSize)
      : terminal.options.fontSize * scale,
  };
});

// The screen's keys at each phone size: inside the window without scrolling, each a
// finger's target; sideways, the main text large enough to read.
async function expectKeysInView(page, what) {
  for (const [width, height] of PHONE_SIZES) {
    await page.setViewport({ width, height });
    await sleep(200);
    const look = await layout(page);
    const at = `${what} at ${width}x${height}`;
    assert.ok(look.keys.length > 0, `${at}: no keys`);
    assert.equal(look.scrolled, 0, `${at}: scrolled`);
    for (const key of look.keys) {
      assert.ok(key.left >= 0 && key.top >= 0 && key.right <= width && key.bottom <= height,
        `${at}: key ${JSON.stringify(key)} outside the window`);
      assert.ok(key.width >= MIN_TARGET_PX && key.height >= MIN_TARGET_PX, `${at}: key ${key.key} ${key.width}x${key.height}`);
    }
    if (width > height) assert.ok(look.mainTextPx >= MIN_SIDEWAYS_TEXT_PX, `${at}: main text ${look.mainTextPx} px`);
  }
  await page.setViewport(DESKTOP);
  await sleep(200);
}

// The grid wholly inside its box, with room for its 2 px focus ring 2 px out.
function expectGridInside(look, what) {
  const ring = 4;
  assert.ok(look.grid.left - ring >= look.screen.left - 0.5 && look.grid.right + ring <= look.screen.right + 0.5 &&
    look.grid.top - ring >= look.screen.top - 0.5 && look.grid.bottom + ring <= look.screen.bottom + 0.5,
  `${what}: grid ${JSON.stringify(look.grid)} in box ${JSON.stringify(look.screen)}`);
}

const liveText = (page) => page.$eval('#reading-live', (live) => [...live.children].map((p) => p.textContent).join('\n'));

// A screenshot of one element's box with its text shown and with its text made
// transparent: the same bytes when no glyph has been painted.
async function textPainted(page, selector) {
  const element = await page.$(selector);
  const shown = Buffer.from(await element.screenshot());
  await page.$eval(selector, (e) => { e.style.color = 'transparent'; });
  const none = Buffer.from(await element.screenshot());
  await page.$eval(selector, (e) => { e.style.color = ''; });
  return !shown.equals(none);
}

// Holds back every request for each of `files` until that file's release(), or
// aborts them (block()): {file: {release, block, count}}.
async function holdFiles(page, files) {
  const controls = {};
  for (const file of files) {
    const held = [];
    let mode = 'hold';
    controls[file] = {
      take(request) {
        if (mode === 'block') return request.abort();
        if (mode === 'pass') return request.continue();
        return held.push(request);
      },
      release() {
        mode = 'pass';
        for (const request of held.splice(0)) request.continue();
      },
      block() {
        mode = 'block';
        for (const request of held.splice(0)) request.abort();
      },
      count: () => held.length,
    };
  }
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const control = controls[new URL(request.url()).pathname.slice(1)];
    if (control) control.take(request); else request.continue();
  });
  return controls;
}

async function waitUntil(check, timeoutMs = WAIT_MS) {
  const until = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > until) throw new Error('timed out');
    await sleep(20);
  }
}

export function firstVisitSuite(engine) {
  describe(`a first visit in ${engine}`, () => {
    const shared = sharedSession(engine);

    test('every screen: its keys in the window at each phone size, its reading as sentences, one grid size', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport(DESKTOP);
      const rowHeights = new Set();
      const visit = async (what, check, timeoutMs) => {
        await settled(page, check, what, timeoutMs);
        const look = await layout(page);
        rowHeights.add(look.rowHeight.toFixed(2));
        expectGridInside(look, what);
        const live = await liveText(page);
        assert.doesNotMatch(live, DECORATION, `${what}: the reading view reads decoration\n${live}`);
        await expectKeysInView(page, what);
        return live;
      };
      await visit('the main menu', menuShown);
      await typeKeys(page, '1');
      await visit('the preface', (s) => textAt(s, 22, 21, prefaceHint));
      await typeKeys(page, '\r');
      await settled(page, menuShown, 'the menu');
      await typeKeys(page, '3');
      await visit('the glossary', (s) => textAt(s, 24, 10, glossaryHint));
      await typeKeys(page, 'z');
      await settled(page, menuShown, 'the menu');
      await typeKeys(page, '2');
      await visit('the diagnosis menu', anyRow(diagnosisPrompt));
      await typeKeys(page, 'a');
      const item = await visit('an item\'s answer prompt', anyRow(answerPrompt));
      assert.match(item, /知っている[^\n]*：1、/, item);
      assert.match(item, /知らない[^\n]*：0 /, item);
      assert.deepEqual((await layout(page)).keys.map((k) => k.key), ['1', '0']);
      await typeKeys(page, '1');
      await visit('the next-question prompt', anyRow(nextQuestion));
      assert.deepEqual((await layout(page)).keys.map((k) => k.key), ['\r']);
      const score = 11;
      for (let n = 2; n <= 20; n++) await typeKeys(page, `\r${n <= score ? '1' : '0'}`);
      const result = await visit('the result', (s) => textAt(s, 24, 5, resultPrompt), RUN_TIMEOUT_MS);
      assert.ok(result.includes(`＝ ${score}`), `the score in the reading view\n${result}`);
      assert.ok(result.includes(`${5 * score}.0 %`), `the percentage in the reading view\n${result}`);
      assert.match(result, /0% 理解ゼロ\n50% やや良好\n100% かなり良好/, `the chart's labels, each with its mark\n${result}`);

      // The chart blinks, as the screen asks, until the visitor stops it, for this visit.
      assert.equal(await page.$eval('#blink-control', (c) => c.classList.contains('unused')), false, 'the blink control shows');
      assert.equal(await page.$eval('#blink', (box) => box.checked), true);
      await page.click('#blink');
      const still = await page.$$eval('.soramine-blink > div', (pieces) => pieces.map((p) => getComputedStyle(p).animationName));
      assert.ok(still.length > 0 && still.every((name) => name === 'none'), `the bar still: ${still}`);

      await typeKeys(page, 'w');
      await settled(page, menuShown, 'the menu');
      assert.equal(await page.$eval('#blink-control', (c) => c.classList.contains('unused')), true, 'nothing blinks here');
      await typeKeys(page, '4');
      await waitFor(page, anyRow(closingNote.at(-1).trim().slice(0, -1)), 'the whole note');
      await page.waitForFunction(() => !document.getElementById('restart').hidden, { timeout: WAIT_MS });
      await sleep(200);
      const end = await layout(page);
      expectGridInside(end, 'after the closing note');
      rowHeights.add(end.rowHeight.toFixed(2));
      assert.deepEqual(end.keys.map((k) => k.key), ['\r']);
      await expectKeysInView(page, 'the closing note\'s restart');
      for (const [width, height] of [...PHONE_SIZES, [DESKTOP.width, DESKTOP.height]]) {
        await page.setViewport({ width, height });
        await sleep(200);
        expectGridInside(await layout(page), `after the closing note at ${width}x${height}`);
      }
      assert.equal(rowHeights.size, 1, `the grid's row height on every screen: ${[...rowHeights]}`);
      assert.deepEqual(page.soramineErrors, [], 'no error and no breach of the page\'s policy');

      await page.reload();
      await settled(page, menuShown, 'the menu after a reload');
      assert.equal(await page.$eval('#blink', (box) => box.checked), false, 'the choice kept for the visit');
      await page.close();
    });

    test('one size for the grid: a 1 px resize changes it by at most one step and back again gives the same; at 400 % it fits', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      const sizes = [];
      for (const width of [1000, 1001, 1002, 1001, 1000]) {
        await page.setViewport({ width, height: 700 });
        await sleep(150);
        sizes.push((await layout(page)).fontSize);
      }
      assert.deepEqual(sizes.slice(3), sizes.slice(0, 2).reverse(), `font sizes ${sizes}`);
      assert.ok(sizes.every((size, i) => i === 0 || Math.abs(size - sizes[i - 1]) <= 0.5), `font sizes ${sizes}`);
      // Zoomed in to 400 %, the small picture is scaled down into its box, not cut off.
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.setViewport({ width: Math.round(width / 4), height: Math.round(height / 4), deviceScaleFactor: 4 });
        await sleep(200);
        expectGridInside(await layout(page), `${width}x${height} at 400 %`);
      }
      await page.close();
    });

    test('before the font comes: the first line and the loading line are painted, a key typed early is acted on; the font is asked for once the program runs', async () => {
      const context = await shared.session.browser.createBrowserContext();
      const held = {};
      const opening = openPage(shared.session, 'narrow', context, () => {
        window.soramineTerminalAtKey = 'no key yet';
        document.addEventListener('keydown', () => { window.soramineTerminalAtKey = Boolean(window.soramine); }, true);
      }, async (page) => {
        // The page's script waits for xterm.js, the program for its code.
        const files = await holdFiles(page, ['soramine-gothic.woff2', 'soramine.wasm', 'xterm.js']);
        held.font = files['soramine-gothic.woff2'];
        held.program = {
          count: () => files['soramine.wasm'].count() + files['xterm.js'].count(),
          release: () => ['soramine.wasm', 'xterm.js'].forEach((file) => files[file].release()),
        };
        held.page = page;
      });
      await waitUntil(() => held.page);
      await held.page.waitForFunction(() => document.getElementById('loading'), { timeout: WAIT_MS, polling: 20 });
      const page = held.page;
      await waitUntil(() => held.program.count() > 1);
      assert.equal(await page.evaluate(() => document.fonts.check('16px "Soramine Gothic"', 'ソ')), false, 'the font is not there');
      assert.equal(held.font.count(), 0, 'the font waits for the program: its bytes do not hold up the program\'s');
      assert.ok(await textPainted(page, '#about'), 'the first line painted without the font');
      assert.ok(await textPainted(page, '#loading'), 'the loading line painted without the font');
      await page.keyboard.type('1');
      assert.equal(await page.evaluate(() => window.soramineTerminalAtKey), false, 'typed before the terminal was there');
      held.program.release();
      await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface from the early key');
      // Asked for now, by the page or (once it has taken the page over) through the service worker.
      const fontHere = () => page.evaluate(() => document.fonts.check('16px "Soramine Gothic"', 'ソ'));
      for (const until = Date.now() + WAIT_MS; held.font.count() === 0 && !(await fontHere());) {
        if (Date.now() > until) throw new Error('the font was never asked for');
        await sleep(50);
      }
      held.font.release();
      await opening;
      await page.waitForFunction(() => document.fonts.check('16px "Soramine Gothic"', 'ソ'), { timeout: WAIT_MS });
      await context.close();
    });

    test('the font blocked: the program works, nothing takes the focus, no message', async () => {
      const context = await shared.session.browser.createBrowserContext();
      const page = await openPage(shared.session, 'narrow', context, null, async (p) => (await holdFiles(p, ['soramine-gothic.woff2']))['soramine-gothic.woff2'].block());
      await settled(page, menuShown, 'the main menu without the font');
      await sleep(500);
      const state = await page.evaluate(() => ({
        failure: !document.getElementById('failure').hidden,
        failed: document.documentElement.classList.contains('failed'),
        focused: document.activeElement === window.soramine.terminal.textarea ? 'terminal' : document.activeElement.id,
      }));
      assert.deepEqual(state, { failure: false, failed: false, focused: 'terminal' });
      await context.close();
    });

    test('a tap on an on-screen key leaves no editable element asking for a soft keyboard; a keyboard types on', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
      await settled(page, menuShown, 'the main menu');
      await page.tap('#keys button[data-key="3"]');
      await settled(page, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary after a tap');
      const focus = await page.evaluate(() => {
        const active = document.activeElement;
        return { editable: active.isContentEditable || ['TEXTAREA', 'INPUT'].includes(active.tagName),
          inputMode: active.getAttribute('inputmode') };
      });
      assert.ok(!focus.editable || focus.inputMode === 'none', JSON.stringify(focus));
      await typeKeys(page, 'z');
      await settled(page, menuShown, 'the menu after a typed z');
      await page.close();
    });

    test('after a failure only the message and its button remain; without JavaScript only the note shows',
      { skip: engine !== 'chromium' && 'puppeteer turns JavaScript off in chromium only' }, async () => {
        const context = await shared.session.browser.createBrowserContext();
        const page = await openPage(shared.session, 'narrow', context, null, async (p) => (await holdFiles(p, ['soramine.wasm']))['soramine.wasm'].block());
        await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: WAIT_MS });
        const left = await page.evaluate(() => ['#bar', '#screen', '#reading', '#bell', '#failure-text', '#reload']
          .map((s) => [s, document.querySelector(s).getClientRects().length > 0]));
        assert.deepEqual(left, [['#bar', false], ['#screen', false], ['#reading', false], ['#bell', false],
          ['#failure-text', true], ['#reload', true]], 'the keys, the bell and the grid go');
        await context.close();

        const off = await shared.session.browser.newPage();
        await off.setJavaScriptEnabled(false);
        await off.goto(shared.session.url);
        const shown = await off.evaluate(() => ['#about', '#loading', '#keys', '#screen', 'noscript p']
          .map((s) => [s, Boolean(document.querySelector(s)?.getClientRects().length)]));
        assert.deepEqual(shown, [['#about', true], ['#loading', false], ['#keys', false], ['#screen', false],
          ['noscript p', true]]);
        await off.close();
      });

    test('a phone\'s first visit at 1.6 Mbps / 150 ms: a key typed at 300 ms is acted on, layout shift below 0.02',
      { skip: engine !== 'chromium' && 'network throttling and layout-shift entries are chromium\'s' }, async () => {
        const context = await shared.session.browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
        await page.emulateNetworkConditions(SLOW_NETWORK);
        await page.evaluateOnNewDocument(() => {
          window.soramineShift = 0;
          new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.soramineShift += entry.value;
          }).observe({ type: 'layout-shift', buffered: true });
        });
        const loading = page.goto(shared.session.url, { waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() => document.getElementById('loading') && performance.now() >= 300,
          { timeout: WAIT_MS, polling: 10 });
        const typedAt = await page.evaluate(() => ({ at: performance.now(), terminal: Boolean(window.soramine) }));
        await page.keyboard.type('1');
        await loading;
        await page.waitForFunction((hint) => document.getElementById('reading-live').textContent.includes(hint),
          { timeout: WAIT_MS }, prefaceHint.trim());
        await sleep(1000);
        const shift = await page.evaluate(() => window.soramineShift);
        assert.ok(typedAt.at < 600 && !typedAt.terminal, `typed at ${typedAt.at} ms, terminal there: ${typedAt.terminal}`);
        assert.ok(shift < MAX_LAYOUT_SHIFT, `layout shift ${shift}`);
        await context.close();
      });
  });
}

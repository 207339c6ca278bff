// The page as its visitors meet it: on a phone held upright, zoomed in, with a
// screen reader, with an input method, with keys pressed too fast, offline, with a
// file that does not come. Run in each engine (visitors-*.test.mjs).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

import { serve } from '../serve.mjs';
import {
  SITE_DIR, WAIT_MS, dump, openPage, sharedSession, sleep, snapshot, textAt, textOf, waitFor,
} from './browser.mjs';
import {
  answerPrompt, anyRow, closingNote, glossaryHint, menuShown, nextQuestion, prefaceHint, resultPrompt,
} from './screen-texts.mjs';

const SIZES = [[1366, 768], [820, 1180], [844, 390], [390, 844]];
const MIN_READING_PX = 16;
const RUN_TIMEOUT_MS = 4 * WAIT_MS;  // twenty items typed in at the paced speed: some ten seconds when idle
const FRAME = /[－｜☆\s]/g;

// The narrow stand-in for half a frame piece, beside a title on the edge.
const HALF_PIECE = /(?<=－)-|-(?=－)/g;
// What the reading view leaves out of a row besides the frames: rules, a chart's
// bar, the arrows from a choice to its key (it reads them as ": ").
const DECORATION = /[-=]+>|[-=*|]{3,}/g;
// The screen's text as the grid shows it, frame pieces, decoration and blanks left out.
const gridText = (shot) => shot.rows.slice(1).map((_, i) => textOf(shot, i + 1, 1, 80).replace(HALF_PIECE, '')
  .replace(DECORATION, '')).join('').replace(FRAME, '').replace(/:/g, '');
// The screen's own text in the reading view: the page's lead left out, and the
// signs the view reads a choice with (each choice a phrase: "：1、").
const readingText = (page) => page.$eval('#reading-live', (live) => [...live.children]
  .filter((p) => !p.classList.contains('lead')).map((p) => p.textContent).join('').replace(/[:→：、]/g, ''));
const sorted = (text) => [...text].sort().join('');

// Waits until the program waits for a key with `check` true of the grid; the
// reading view has settled then.
async function settled(page, check, what, timeoutMs = WAIT_MS) {
  const shot = await waitFor(page, check, what, timeoutMs);
  await page.waitForFunction(() => !document.getElementById('reading').classList.contains('typing'), { timeout: WAIT_MS });
  await sleep(100);
  return snapshot(page);
}

// The reading view holds the screen's text: in the same order where the screen is
// one column, the same characters where it has two side by side.
async function expectReadingMatches(page, shot, what, sameOrder = true) {
  const reading = (await readingText(page)).replace(/\s/g, '');
  const grid = gridText(shot);
  if (sameOrder) assert.equal(reading, grid, `${what}\n${dump(shot)}`);
  else assert.equal(sorted(reading), sorted(grid), `${what}\n${dump(shot)}`);
}

const onScreenKeys = (page) => page.$$eval('#keys button', (buttons) => buttons.map((b) => b.textContent));

// The size of the main view's text on the device: the grid's font, or the reading
// view's where that is the main view.
const deviceTextSize = (page) => page.evaluate(() => {
  const readingFirst = document.documentElement.classList.contains('reading-first');
  const css = readingFirst ? parseFloat(getComputedStyle(document.getElementById('reading')).fontSize)
    : window.soramine.terminal.options.fontSize;
  return css * window.devicePixelRatio;
});

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

// From the main menu to item 1's answer prompt.
async function toFirstItem(page) {
  await typeKeys(page, '2a');
  return settled(page, anyRow(answerPrompt), 'item 1');
}

async function toResult(page) {
  await toFirstItem(page);
  for (let item = 1; item <= 20; item++) {
    await typeKeys(page, item < 20 ? '1\r' : '1');
  }
  return settled(page, (s) => textAt(s, 24, 5, resultPrompt), 'the result screen', RUN_TIMEOUT_MS);
}

async function axeViolations(page) {
  const require = createRequire(import.meta.url);
  // Evaluated as the test's own script: the page's policy lets no inline script in.
  await page.evaluate(readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// Live-region changes of the reading view, counted from the page's start (the
// document is parsed, its scripts not yet run).
function countAnnouncements() {
  window.soramineAnnouncements = 0;
  document.addEventListener('readystatechange', () => {
    if (document.readyState !== 'interactive') return;
    new MutationObserver(() => window.soramineAnnouncements++)
      .observe(document.getElementById('reading-live'), { childList: true, subtree: true, characterData: true });
  });
}

// The suite comes in two parts, each run from a file (and so in a browser) of its
// own, so that the long walks through every screen run side by side: 'assistive'
// (the reading view, the labels, axe-core) and 'devices' (everything else).
export const VISITOR_PARTS = ['assistive', 'devices'];

export function visitorSuite(engine, part) {
  assert.ok(VISITOR_PARTS.includes(part), `no part '${part}' of the visitors' suite`);
  describe(`the page's visitors in ${engine}: ${part}`, () => {
    const shared = sharedSession(engine);
    const partTest = (own) => (...args) => (own === part ? test(...args) : undefined);
    const assistive = partTest('assistive');
    const devices = partTest('devices');

    assistive('the reading view holds each screen\'s text without the frames, and is announced once a screen', async () => {
      const watched = await openPage(shared.session, 'narrow', shared.session.browser, countAnnouncements);
      let shot = await settled(watched, menuShown, 'the main menu');
      assert.equal(await watched.$eval('#reading-live', (l) => l.getAttribute('aria-live')), 'polite');
      assert.equal(await watched.$eval('#reading-typing', (l) => l.getAttribute('aria-hidden')), 'true');
      await expectReadingMatches(watched, shot, 'main menu');
      assert.equal(await watched.evaluate(() => window.soramineAnnouncements), 1, 'the menu announced once');

      // A wrong key draws the same screen again: nothing new to hear.
      await typeKeys(watched, 'x');
      await waitFor(watched, (s) => s.watch.bells === 1, 'the bell');
      shot = await settled(watched, menuShown, 'the menu again');
      assert.equal(await watched.evaluate(() => window.soramineAnnouncements), 1, 'a redraw is not announced');

      await typeKeys(watched, '1');
      shot = await settled(watched, (s) => textAt(s, 22, 21, prefaceHint), 'the preface');
      await expectReadingMatches(watched, shot, 'preface');
      assert.equal(await watched.evaluate(() => window.soramineAnnouncements), 2, 'the preface announced once');
      await typeKeys(watched, '\r');
      await settled(watched, menuShown, 'the menu');
      await typeKeys(watched, '3');
      shot = await settled(watched, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary');
      await expectReadingMatches(watched, shot, 'glossary');
      const live = await readingText(watched);
      assert.ok(live.includes(glossaryHint.trim()), 'the glossary\'s way out is in the reading view');
      await typeKeys(watched, 'z');
      await settled(watched, menuShown, 'the menu');
      shot = await toFirstItem(watched);
      await expectReadingMatches(watched, shot, 'item 1');
      await watched.close();

      const page2 = await openPage(shared.session, 'narrow');
      await settled(page2, menuShown, 'the main menu');
      shot = await toResult(page2);
      await expectReadingMatches(page2, shot, 'result', false);
      await page2.close();
    });

    devices('the on-screen keys are the screen\'s keys, with what each does', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      assert.deepEqual(await onScreenKeys(page), ['1 まえがき', '2 知識の確認（20問）', '3 用語解説', '4 終了']);
      await toFirstItem(page);
      assert.deepEqual(await onScreenKeys(page), ['1 知っている', '0 知らない']);
      await typeKeys(page, '1');
      await settled(page, anyRow(nextQuestion), 'the next-question prompt');
      assert.deepEqual(await onScreenKeys(page), ['Enter 次の質問']);
      for (let item = 2; item <= 20; item++) await typeKeys(page, '\r1');
      await settled(page, (s) => textAt(s, 24, 5, resultPrompt), 'the result screen', RUN_TIMEOUT_MS);
      assert.deepEqual(await onScreenKeys(page), ['t 用語解説', 'w メニューへ'], 'w leads to the menu, as every screen says it');
      const small = await page.$$eval('#keys button, #options label', (all) => all
        .map((b) => b.getBoundingClientRect()).filter((r) => r.width < 44 || r.height < 44).length);
      assert.equal(small, 0, 'every target at least 44x44 CSS px');
      await page.close();
    });

    devices('every size: no horizontal scrolling; the reading view leads on a phone held upright', async () => {
      for (const [width, height] of SIZES) {
        const page = await openPage(shared.session, 'narrow');
        await page.setViewport({ width, height });
        await settled(page, menuShown, 'the main menu');
        await sleep(200);
        const look = await page.evaluate(() => ({
          scroll: document.documentElement.scrollWidth, inner: window.innerWidth,
          readingFirst: document.documentElement.classList.contains('reading-first'),
          readingPx: parseFloat(getComputedStyle(document.getElementById('reading')).fontSize),
        }));
        assert.ok(look.scroll <= look.inner, `${width}x${height}: ${look.scroll} px wide in ${look.inner}`);
        if (width === 390) {
          assert.ok(look.readingFirst, 'the reading view is the main view');
          assert.ok(look.readingPx >= MIN_READING_PX, `reading view at ${look.readingPx} px`);
        }
        if (width === 1366) assert.ok(!look.readingFirst, 'the grid is the main view');
        await page.close();
      }
    });

    devices('zoom: at 200 % and 400 % the text is larger on the device, and nothing scrolls sideways', async () => {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        const sizes = [];
        for (const zoom of [1, 2, 4]) {
          const page = await openPage(shared.session, 'narrow');
          await page.setViewport({ width: Math.round(width / zoom), height: Math.round(height / zoom), deviceScaleFactor: zoom });
          await settled(page, menuShown, 'the main menu');
          await sleep(200);
          sizes.push(await deviceTextSize(page));
          assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), `${width} at ${zoom}x`);
          await page.close();
        }
        assert.ok(sizes[1] > sizes[0] && sizes[2] > sizes[1], `${width}x${height}: ${sizes.join(', ')} device px`);
      }
    });

    devices('an input method\'s １ selects the preface; nothing while composing; Ctrl+V pastes', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      await page.evaluate(() => {
        const input = window.soramine.terminal.textarea;
        input.focus();
        input.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
        input.value += '１';
        input.dispatchEvent(new CompositionEvent('compositionupdate', { data: '１' }));
      });
      await sleep(300);
      let shot = await snapshot(page);
      assert.equal(shot.watch.bells, 0, 'nothing sent while composing');
      assert.ok(menuShown(shot));
      await page.evaluate(() => {
        window.soramine.terminal.textarea.dispatchEvent(new CompositionEvent('compositionend', { data: '１' }));
      });
      shot = await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface after １');
      assert.equal(shot.watch.bells, 1, 'the preface\'s own bell only');

      // Ctrl+V is the browser's paste, not a ^V for the program; pasted text is typed.
      await page.keyboard.down('Control');
      await page.keyboard.press('v');
      await page.keyboard.up('Control');
      await sleep(300);
      assert.equal((await snapshot(page)).watch.bells, 1, 'Ctrl+V reached the program');
      // firefox-esr leaves a made-up paste event's data out; its paste goes to the same place.
      await page.evaluate((engineName) => {
        const input = window.soramine.terminal.textarea;
        if (engineName === 'firefox') return window.soramine.terminal.paste('\r');
        const data = new DataTransfer();
        data.setData('text/plain', '\r');
        return input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, engine);
      await settled(page, menuShown, 'the menu after a pasted Enter');
      await page.close();
    });

    devices('ten wrong keys: at most three bell marks a second, the screen never inverted', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      for (let i = 0; i < 10; i++) await page.keyboard.type('x');
      await waitFor(page, (s) => s.watch.bells === 10, 'ten bells');
      await sleep(1200);
      const shot = await snapshot(page);
      const marks = shot.watch.marks;
      assert.ok(marks.length >= 1, 'the bell is seen');
      for (const at of marks) {
        const inSecond = marks.filter((t) => t >= at && t < at + 1000).length;
        assert.ok(inSecond <= 3, `${inSecond} marks within a second`);
      }
      assert.equal(shot.watch.inverted, 0);
      assert.equal(await page.evaluate(() => getComputedStyle(window.soramine.terminal.element).filter), 'none');
      await page.close();
    });

    devices('Enter during the closing note is let go; the restart line comes with the whole note', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      await typeKeys(page, '4');
      await waitFor(page, (s) => textAt(s, 7, 10, closingNote[0].slice(0, 2)), 'the note begins');
      await typeKeys(page, '\r\r');
      const shot = await waitFor(page, anyRow(closingNote.at(-1).trim().slice(0, -1)), 'the whole note');
      await page.waitForFunction(() => !document.getElementById('restart').hidden, { timeout: WAIT_MS });
      await sleep(500);
      const later = await snapshot(page);
      assert.equal(later.watch.clears, shot.watch.clears, 'nothing started again');
      assert.ok(await page.$eval('#restart', (line) => !line.hidden), 'the restart line stays');
      assert.deepEqual(await onScreenKeys(page), ['Enter 最初から']);
      await typeKeys(page, '\r');
      await settled(page, menuShown, 'the menu again');
      await page.close();
    });

    devices('focus: a click on the black margin gives the keys to the terminal; Tab goes terminal, keys, options', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport({ width: 1366, height: 768 });
      await settled(page, menuShown, 'the main menu');
      await page.focus('#sound');
      const box = await page.$eval('#screen', (s) => { const r = s.getBoundingClientRect(); return { x: r.left + 4, y: r.top + 4 }; });
      await page.mouse.click(box.x, box.y);
      const focused = () => page.evaluate(() => {
        const active = document.activeElement;
        if (active === window.soramine.terminal.textarea) return 'terminal';
        return active.id || active.dataset.key || active.tagName;
      });
      assert.equal(await focused(), 'terminal');
      const order = [];
      for (let i = 0; i < 5; i++) {
        await page.keyboard.press('Tab');
        order.push(await focused());
      }
      assert.deepEqual(order, ['1', '2', '3', '4', 'sound']);
      for (let i = 0; i < 5; i++) await page.keyboard.down('Shift').then(() => page.keyboard.press('Tab')).then(() => page.keyboard.up('Shift'));
      assert.equal(await focused(), 'terminal');
      const shot = await snapshot(page);
      assert.equal(shot.watch.bells, 0, 'Tab never reached the program');
      const outline = await page.evaluate(() => getComputedStyle(window.soramine.terminal.element).outlineColor);
      assert.equal(outline, 'rgb(255, 255, 0)', 'the focused terminal is outlined');
      await page.close();
    });

    devices('keys typed with the focus off the terminal reach the program, Enter too; Enter on a key presses that key', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport({ width: 1366, height: 768 });
      await settled(page, menuShown, 'the main menu');
      await toFirstItem(page);
      await typeKeys(page, '1');
      await settled(page, anyRow(nextQuestion), 'item 1 answered');
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press('Enter');
      await settled(page, (s) => anyRow(answerPrompt)(s) && !anyRow(nextQuestion)(s), 'item 2, by an Enter on the page');
      await typeKeys(page, '1');
      await settled(page, anyRow(nextQuestion), 'item 2 answered');
      const before = await snapshot(page);
      await page.focus('#keys button');
      await page.keyboard.press('Enter');
      await settled(page, (s) => anyRow(answerPrompt)(s) && !anyRow(nextQuestion)(s), 'item 3, by an Enter on its key');
      await sleep(300);
      assert.equal((await snapshot(page)).watch.bells, before.watch.bells, 'one Enter, not two');
      await page.close();
    });

    assistive('the first line, the loading line, the link-preview tags and the labels, in Japanese', async () => {
      const page = await shared.session.browser.newPage();
      // The loading line as the page is first shown, before its scripts run.
      await page.evaluateOnNewDocument(() => document.addEventListener('readystatechange', () => {
        const line = document.getElementById('loading');
        if (document.readyState === 'interactive') window.soramineLoading = !line.hidden && line.textContent;
      }));
      await page.goto(shared.session.url, { waitUntil: 'domcontentloaded' });
      const early = await page.evaluate(() => ({
        loading: window.soramineLoading,
        about: document.getElementById('about').textContent,
        description: document.querySelector('meta[name="description"]')?.content,
        og: document.querySelector('meta[property="og:title"]')?.content,
      }));
      assert.match(early.loading, /^準備しています…/);
      assert.match(early.about, /セルフテスト.*診断ではありません/);
      assert.ok(early.description && early.og);
      await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: WAIT_MS });
      const labels = await page.evaluate(() => [...document.querySelectorAll('[aria-label]')].map((e) => e.getAttribute('aria-label')));
      for (const label of labels) assert.match(label, /[\u3040-\u30ff\u4e00-\u9fff]/, `label "${label}"`);
      await page.close();
    });

    assistive('axe-core finds no violation at level AA on the menu, the preface, an item, the result, the glossary', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      assert.deepEqual(await axeViolations(page), [], 'main menu');
      await typeKeys(page, '1');
      await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface');
      assert.deepEqual(await axeViolations(page), [], 'preface');
      await typeKeys(page, '\r');
      await settled(page, menuShown, 'the menu');
      await page.setViewport({ width: 390, height: 844 });
      await toFirstItem(page);
      assert.deepEqual(await axeViolations(page), [], 'item 1, phone size');
      for (let item = 1; item <= 20; item++) await typeKeys(page, item < 20 ? '0\r' : '0');
      await settled(page, (s) => textAt(s, 24, 5, resultPrompt), 'the result screen', RUN_TIMEOUT_MS);
      assert.deepEqual(await axeViolations(page), [], 'result');
      await typeKeys(page, 't');
      await settled(page, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary');
      assert.deepEqual(await axeViolations(page), [], 'glossary');
      await page.close();
    });

    devices('each file the program needs, blocked in turn, gives the Japanese message in plain words and a reload button', async () => {
      for (const file of ['soramine.wasm', 'soramine.js', 'page.js', 'xterm.js']) {
        const context = await shared.session.browser.createBrowserContext();
        const page = await context.newPage();
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (new URL(request.url()).pathname === `/${file}`) request.abort(); else request.continue();
        });
        await page.goto(shared.session.url);
        await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: WAIT_MS });
        const failure = await page.evaluate(() => ({
          text: document.getElementById('failure-text').textContent,
          button: document.getElementById('reload').textContent,
          loading: !document.getElementById('loading').getClientRects().length,
          keys: document.getElementById('keys-area').getClientRects().length === 0 ? 'none' : 'shown',
        }));
        assert.match(failure.text, /届きませんでした/, file);
        assert.doesNotMatch(failure.text, /\.(js|wasm)|部品/, `${file}: no file names, no jargon: ${failure.text}`);
        assert.ok((await page.evaluate(() => window.soramineFailures)).includes(file), 'the page knows which');
        assert.equal(failure.button, 'もう一度開く');
        assert.ok(failure.loading, 'the loading line gives way');
        assert.equal(failure.keys, 'none', 'the keys go');
        await context.close();
      }
    });

    devices('chromium: an input method\'s commit through the browser selects the preface; the page is installable',
      { skip: engine !== 'chromium' && 'the DevTools protocol is chromium\'s' }, async () => {
        const page = await openPage(shared.session, 'narrow');
        await settled(page, menuShown, 'the main menu');
        const devtools = await page.createCDPSession();
        await page.focus('.xterm-helper-textarea');
        await devtools.send('Input.imeSetComposition', { text: '１', selectionStart: 1, selectionEnd: 1 });
        await sleep(300);
        assert.ok(menuShown(await snapshot(page)), 'nothing sent while composing');
        await devtools.send('Input.insertText', { text: '１' });
        await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface after a committed １');
        const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await page.close();
      });

    devices('after one visit the page works with the server stopped', async () => {
      const own = await serve(SITE_DIR);
      const context = await shared.session.browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(own.url);
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.ready;
        return registration.active?.state === 'activated';
      }, { timeout: WAIT_MS });
      await waitFor(page, menuShown, 'the main menu');
      own.server.closeAllConnections();
      await new Promise((resolve) => own.server.close(resolve));
      await page.reload();
      await waitFor(page, menuShown, 'the main menu offline');
      await context.close();
    });
  });
}

// The page for a visitor who came to learn, and the page's own words: where the
// check is, the result in words and what to read again, when to see a doctor,
// keeping the result, a check that survives a reload, a held key, whole focus
// rings, zoom, a wrong key heard; the labels, the reading view's words, the end
// line, the title, a page opened from a file. Run in each engine (learner-*.test.mjs).
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { SITE_DIR, WAIT_MS, openPage, sharedSession, sleep, snapshot, textAt, waitFor } from './browser.mjs';
import { answerPrompt, anyRow, glossaryHint, menuShown, nextQuestion, prefaceHint, resultPrompt } from './screen-texts.mjs';

const RUN_TIMEOUT_MS = 4 * WAIT_MS;
// Items 4, 8, 12, 16 and 20 answered 0, the rest 1: 15 of 20.
const knows = (item) => item % 4 !== 0;
const UNKNOWN = [4, 8, 12, 16, 20];
// A full-width character alone between blanks (or an edge), then a blank and another such: a word spelt letter by letter.
const SPACED_OUT = /(?:^|[\s\x21-\x7e])[^\s\x00-\x7f\uff61-\uff9f] [^\s\x00-\x7f\uff61-\uff9f](?=[\s\x21-\x7e]|$)/m;

async function settled(page, check, what, timeoutMs = WAIT_MS) {
  await waitFor(page, check, what, timeoutMs);
  await page.waitForFunction(() => !document.getElementById('reading').classList.contains('typing'), { timeout: WAIT_MS });
  await sleep(100);
  return snapshot(page);
}

async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

const liveText = (page) => page.$eval('#reading-live', (live) => [...live.children].map((p) => p.textContent).join('\n'));
const leadText = (page) => page.$eval('#reading-lead', (lead) => (lead.hidden ? '' : lead.textContent));
const progress = (page) => page.$eval('#progress', (line) => (line.hidden ? '' : line.textContent));
const onScreenKeys = (page) => page.$$eval('#keys button', (buttons) => buttons.map((b) => b.textContent));
const itemShown = (shot) => anyRow(answerPrompt)(shot) && !anyRow(nextQuestion)(shot);
const resultShown = (shot) => textAt(shot, 24, 5, resultPrompt);
const visible = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return e.getClientRects().length > 0 && r.bottom > 0 && r.top < window.innerHeight && r.right > 0 && r.left < window.innerWidth;
});

// Every box around `element` that clips, with the window: whether its focus ring
// (the outline, drawn `outline-offset` out) lies wholly inside each.
function ringWhole(element) {
  const look = getComputedStyle(element);
  const out = Math.max(0, parseFloat(look.outlineOffset) + parseFloat(look.outlineWidth));
  const r = element.getBoundingClientRect();
  const ring = { left: r.left - out, top: r.top - out, right: r.right + out, bottom: r.bottom + out };
  const inside = (box) => ring.left >= box.left - 0.5 && ring.top >= box.top - 0.5 && ring.right <= box.right + 0.5 &&
    ring.bottom <= box.bottom + 0.5;
  const name = `${element.tagName}#${element.id}.${element.className} ${element.textContent.slice(0, 20)} ${JSON.stringify(ring)} outline ${look.outlineWidth} ${look.outlineOffset}`;
  if (!inside({ left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight })) return `${name}: outside the window`;
  for (let box = element.parentElement; box; box = box.parentElement) {
    const style = getComputedStyle(box);
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
    if (!inside(box.getBoundingClientRect())) return `${name}: cut by ${box.id || box.tagName}`;
  }
  return null;
}

async function expectPrintView(page) {
  await page.emulateMediaType('print');
  const print = await page.evaluate(() => {
    const shown = (selector) => [...document.querySelectorAll(selector)].some((e) => e.getClientRects().length > 0);
    return {
      summary: shown('#summary-title'), texts: [...document.querySelectorAll('.item-text')].every((e) => e.getClientRects().length > 0),
      doctor: shown('#summary .doctor'), date: document.getElementById('summary-date').textContent,
      keys: shown('#keys button'), controls: shown('#summary-actions button') || shown('#options') || shown('#screen'),
      colour: getComputedStyle(document.getElementById('summary')).color, background: getComputedStyle(document.body).backgroundColor,
    };
  });
  await page.emulateMediaType(null);
  assert.deepEqual({ ...print, date: /\d+年\d+月\d+日の結果/.test(print.date) }, {
    summary: true, texts: true, doctor: true, date: true, keys: false, controls: false,
    colour: 'rgb(0, 0, 0)', background: 'rgb(255, 255, 255)',
  });
}

export function learnerSuite(engine) {
  describe(`a visitor who came to learn, in ${engine}`, () => {
    const shared = sharedSession(engine);

    test('the title says 知識; the main menu shows how to start and when to see a doctor; the sources a tap away from every screen', async () => {
      const page = await openPage(shared.session, 'narrow');
      for (const size of [{ width: 390, height: 844 }, { width: 1366, height: 768 }]) {
        await page.setViewport(size);
        await settled(page, menuShown, 'the main menu');
        assert.match(await page.title(), /知識/);
        assert.ok(await visible(page, '#doctor'), `the doctor line in view at ${size.width}`);
        assert.match(await page.$eval('#doctor', (e) => e.textContent), /みぞおち.*発熱.*黄.*すぐに/);
        assert.match(await page.$eval('#how', (e) => e.textContent), /20 問/);
        // Above the grid where the grid leads; said first in the text where the text does.
        assert.ok(await visible(page, size.width < 700 ? '#reading-lead' : '#how'), `how to start in view at ${size.width}`);
        if (size.width < 700) assert.match(await leadText(page), /「2」、「a」.*20 問/);
      }
      assert.deepEqual(await onScreenKeys(page), ['1 まえがき', '2 知識の確認（20問）', '3 用語解説', '4 終了']);
      await page.click('#info-open');
      const info = await page.$eval('#info', (dialog) => ({ open: dialog.open, text: dialog.textContent }));
      assert.ok(info.open);
      assert.match(info.text, /胆石症診療ガイドライン 2021/);
      assert.match(info.text, /最後に確かめた日/);
      assert.match(info.text, /診断ではありません/);
      assert.match(info.text, /このタブの中にだけ/);
      await page.click('#info-close');
      // From any other screen too.
      await typeKeys(page, '3');
      await settled(page, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary');
      assert.ok(await visible(page, '#doctor'), 'the doctor line on the glossary too');
      assert.ok(await visible(page, '#info-open'), 'the sources a tap away on the glossary');
      assert.deepEqual(page.soramineErrors, []);
      await page.close();
    });

    test('the reading view of the main menu and the glossary spells no word letter by letter; choices are phrases', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      let live = await liveText(page);
      assert.doesNotMatch(live, SPACED_OUT, live);
      assert.match(live, /^ソラミネ$/m);
      assert.match(live, /^4 終了$/m);
      await typeKeys(page, '3');
      await settled(page, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary');
      live = await liveText(page);
      assert.doesNotMatch(live, SPACED_OUT, live);
      assert.match(live, /術語解説/);
      await typeKeys(page, 'z2a');
      await settled(page, itemShown, 'item 1');
      live = await liveText(page);
      assert.match(live, /｢知っている｣の方は：1、｢知らない｣の方は：0 を入力して下さい。/, live);
      assert.doesNotMatch(live, /[^\s]:/, 'no half-width colon after a word');
      await page.close();
    });

    test('where the check is, the result in words and the items answered 知らない, each opening to its text; print and copy', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      assert.equal(await progress(page), '');
      await typeKeys(page, '2a');
      for (let item = 1; item <= 20; item++) {
        const shot = await settled(page, itemShown, `item ${item}`, RUN_TIMEOUT_MS);
        if ([1, 3, 20].includes(item)) {
          assert.equal(await progress(page), `質問 ${item} / 20`, `the counter beside the keys at item ${item}`);
          assert.equal(await leadText(page), `質問 ${item} / 20`, `the counter in the reading view at item ${item}`);
          assert.ok(anyRow(`${item === 20 ? '２０' : item === 3 ? '３' : '１'}．`)(shot), `item ${item} on the grid`);
        }
        await typeKeys(page, knows(item) ? '1' : '0');
        if (item < 20) {
          await settled(page, anyRow(nextQuestion), `the prompt before item ${item + 1}`);
          assert.equal(await progress(page), `質問 ${item + 1} / 20`, 'the next item\'s number before it');
          await typeKeys(page, '\r');
        }
      }
      await settled(page, resultShown, 'the result screen', RUN_TIMEOUT_MS);
      const sentence = '20問中15問を知っている（75.0 %）';
      assert.equal(await leadText(page), sentence, 'the result in words in the reading view');
      assert.equal(await page.$eval('#summary-title', (e) => e.textContent), sentence);
      assert.deepEqual(await onScreenKeys(page), ['t 用語解説', 'w メニューへ']);
      const listed = await page.$$eval('#unknown-list button', (buttons) => buttons.map((b) => b.textContent));
      assert.deepEqual(listed.map((name) => Number(name.match(/^第(\d+)問 /)?.[1])), UNKNOWN, listed.join(', '));
      assert.ok(listed.every((name) => /^第\d+問 \S+/.test(name)), 'each with its topic');
      // Each opens to the text its item showed.
      await page.click('#unknown-list li:nth-child(2) button');
      const opened = await page.$eval('#unknown-list li:nth-child(2)', (li) => ({
        expanded: li.querySelector('button').getAttribute('aria-expanded'), text: li.querySelector('.item-text').innerText,
      }));
      assert.equal(opened.expanded, 'true');
      assert.match(opened.text, /^８．コステロールは水に溶けない脂だが，/);
      assert.match(opened.text, /さて，胆石症の一般的症状を知っていますか？/);
      await page.$eval('#summary .doctor', (e) => e.scrollIntoView());
      assert.ok(await visible(page, '#summary .doctor'), 'the doctor line beside the result');

      // The print view: the summary, every item's text, the doctor line and the date; no keys, no
      // controls (print media can be emulated in chromium only).
      if (engine === 'chromium') await expectPrintView(page);
      // The same as plain text.
      const text = await page.evaluate(() => window.soramine.summary.text);
      assert.ok(text.includes(sentence) && text.includes('第16問') && /受診/.test(text), text);
      assert.equal(await page.$eval('#share', (b) => b.hidden), await page.evaluate(() => typeof navigator.share !== 'function'));
      assert.deepEqual(page.soramineErrors, []);
      await page.close();
    });

    test('a reload on item 5 comes back to item 5 with the answers kept; the control starts over', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      await typeKeys(page, '2a');
      for (let item = 1; item <= 4; item++) {
        await settled(page, itemShown, `item ${item}`);
        await typeKeys(page, `${knows(item) ? '1' : '0'}\r`);
      }
      await settled(page, itemShown, 'item 5');
      assert.equal(await progress(page), '質問 5 / 20');
      await page.reload();
      let shot = await settled(page, itemShown, 'item 5 again');
      assert.ok(anyRow('５．')(shot), 'item 5 on the grid');
      assert.equal(await progress(page), '質問 5 / 20');
      assert.deepEqual(shot.watch.marks, [], 'the typing-in again lights no bell');
      for (let item = 5; item <= 20; item++) {
        await typeKeys(page, knows(item) ? '1' : '0');
        if (item < 20) await typeKeys(page, '\r');
      }
      await settled(page, resultShown, 'the result screen', RUN_TIMEOUT_MS);
      assert.equal(await page.$eval('#summary-title', (e) => e.textContent), '20問中15問を知っている（75.0 %）', 'items 1 to 4 kept');
      await page.click('#start-over');
      await page.waitForNavigation({ timeout: WAIT_MS }).catch(() => {});
      shot = await settled(page, menuShown, 'the main menu after starting over');
      assert.equal(await page.evaluate(() => sessionStorage.getItem('soramine-path')), null);
      await page.close();
    });

    test('a key held on the preface counts once: 40 repeats then Enter reach the menu within one preface\'s typing', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      const started = Date.now();
      await typeKeys(page, '1');
      await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface');
      const onePreface = Date.now() - started;
      await typeKeys(page, '\r');
      await settled(page, menuShown, 'the main menu');
      await typeKeys(page, '1');
      await settled(page, (s) => textAt(s, 22, 21, prefaceHint), 'the preface');
      const held = Date.now();
      await page.keyboard.down('x');
      for (let i = 0; i < 40; i++) {
        if (engine === 'chromium') {
          await page.keyboard.down('x');  // a key already down is sent again as its repeat
        } else {
          await page.evaluate(() => window.soramine.terminal.textarea.dispatchEvent(new KeyboardEvent('keydown',
            { key: 'x', code: 'KeyX', repeat: true, bubbles: true, cancelable: true })));
        }
      }
      await page.keyboard.up('x');
      await page.keyboard.press('Enter');
      await settled(page, menuShown, 'the main menu after the held key', 3 * onePreface + 5000);
      const took = Date.now() - held;
      assert.ok(took < 2 * onePreface + 2000, `${took} ms against one preface's ${onePreface} ms`);
      await page.close();
    });

    test('a wrong key is heard: the polite live text changes', async () => {
      const page = await openPage(shared.session, 'narrow');
      await settled(page, menuShown, 'the main menu');
      assert.equal(await page.$eval('#said', (e) => e.getAttribute('aria-live')), 'polite');
      assert.equal(await page.$eval('#said', (e) => e.textContent), '');
      await typeKeys(page, 'x');
      await page.waitForFunction(() => document.getElementById('said').textContent !== '', { timeout: WAIT_MS });
      assert.match(await page.$eval('#said', (e) => e.textContent), /使えません/);
      // A key the screen takes says nothing.
      await page.$eval('#said', (e) => { e.textContent = ''; });
      await typeKeys(page, '3');
      await settled(page, (s) => textAt(s, 24, 10, glossaryHint), 'the glossary');
      assert.equal(await page.$eval('#said', (e) => e.textContent), '');
      await page.close();
    });

    test('every focus ring is whole, on a laptop and a phone', async () => {
      const page = await openPage(shared.session, 'narrow');
      for (const size of [{ width: 1366, height: 768 }, { width: 390, height: 844 }]) {
        await page.setViewport(size);
        await settled(page, menuShown, 'the main menu');
        await sleep(300);  // the grid fitted to the new size
        await page.evaluate(() => window.soramine.terminal.focus());
        const seen = new Set();
        for (let i = 0; i < 12; i++) {
          await page.keyboard.press('Tab');
          const cut = await page.evaluate(`(${ringWhole})(document.activeElement === window.soramine.terminal.textarea ? window.soramine.terminal.element : document.activeElement)`);
          const name = await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.key || document.activeElement.tagName);
          if (name === 'BODY') continue;  // past the last control: the browser's own
          seen.add(name);
          assert.equal(cut, null, `${size.width}x${size.height}: ${name}`);
        }
        assert.ok(seen.has('1') && seen.has('sound') && seen.has('info-open'), [...seen].join(', '));
      }
      await page.close();
    });

    test('at 400 % zoom on a 1366x768 laptop the text keeps at least half the window', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport({ width: 342, height: 192, deviceScaleFactor: 4 });
      await settled(page, menuShown, 'the main menu');
      await sleep(200);
      const look = await page.evaluate(() => ({
        bar: document.getElementById('bar').getBoundingClientRect().height, window: window.innerHeight,
        sideways: document.documentElement.scrollWidth > window.innerWidth,
      }));
      assert.ok(look.window - look.bar >= look.window / 2, `the bar ${look.bar} px of ${look.window}`);
      assert.equal(look.sideways, false);
      // The text itself, scrolled to, stands above the bar.
      await page.$eval('#reading', (e) => e.scrollIntoView());
      const text = await page.evaluate(() => {
        const reading = document.getElementById('reading').getBoundingClientRect();
        const bar = document.getElementById('bar').getBoundingClientRect();
        return Math.min(reading.bottom, bar.top) - Math.max(reading.top, 0);
      });
      assert.ok(text >= look.window / 2 - 1, `${text} px of text in ${look.window}`);
      await page.close();
    });

    test('the end line on a touch screen names the on-screen key; Enter is named for a keyboard', async () => {
      const page = await openPage(shared.session, 'narrow');
      await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
      await settled(page, menuShown, 'the main menu');
      await typeKeys(page, '4');
      await page.waitForFunction(() => !document.getElementById('restart').hidden, { timeout: WAIT_MS });
      const line = await page.$eval('#restart', (e) => e.innerText.replace(/\s+/g, ''));
      assert.match(line, /「最初から」を押す/);
      if (await page.evaluate(() => matchMedia('(hover: none)').matches)) assert.doesNotMatch(line, /Enter/);
      // No phrase broken: every phrase on one line at 390 px.
      const broken = await page.$$eval('#restart > span', (spans) => spans.filter((s) => s.getClientRects().length > 1).length);
      assert.equal(broken, 0);
      await page.setViewport({ width: 1366, height: 768 });
      await sleep(200);
      if (await page.evaluate(() => matchMedia('(hover: hover)').matches)) {
        assert.match(await page.$eval('#restart', (e) => e.innerText), /Enter/);
      }
      await page.close();
    });

    test('a page opened from a file says that it needs a web server, and nothing else', async () => {
      const page = await shared.session.browser.newPage();
      await page.goto(pathToFileURL(path.join(SITE_DIR, 'index.html')).href);
      await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: WAIT_MS });
      const look = await page.evaluate(() => ({
        text: document.getElementById('failure-text').textContent,
        reload: getComputedStyle(document.getElementById('reload')).display,
        bar: getComputedStyle(document.getElementById('bar')).display,
      }));
      assert.match(look.text, /Web サーバー/);
      assert.doesNotMatch(look.text, /通信/);
      assert.equal(look.reload, 'none', 'no reload button: it cannot help');
      assert.equal(look.bar, 'none');
      await page.close();
    });
  });
}

// The page in a real browser, in one of the two ways a terminal can draw East
// Asian Ambiguous characters: every screen a person meets, typed on the keyboard
// and on the on-screen keys, read back cell by cell.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  ANY, COLOURS, blankAt, consoleColumns, contentLines, dump, lookDiffers, openPage, sharedSession, sleep, snapshot,
  textAt, WAIT_MS, waitFor,
} from './browser.mjs';

const { red, green, yellow, blue, cyan, white } = COLOURS;
const RUN_TIMEOUT_MS = 4 * WAIT_MS;  // twenty items typed in at the paced speed: some ten seconds when idle

const menuPrompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
const prefaceHint = contentLines('preface.txt', 'preface.return_hint')[0];
const glossaryHint = contentLines('glossary.txt', 'glossary.hint')[0];
const resultPrompt = contentLines('result.txt', 'result.prompt')[0];

const menuShown = (shot) => textAt(shot, 18, 20, menuPrompt);
const glossaryShown = (shot) => textAt(shot, 24, 10, glossaryHint);
// A paced line steps two bytes at a time: an odd closing space never shows.
const pacedVisible = (line) => (consoleColumns(line) % 2 === 1 ? line.slice(0, -1) : line);

function expectText(shot, row, col, text, what = text) {
  assert.ok(textAt(shot, row, col, text), `${what} at (${row}, ${col})\n${dump(shot)}`);
}

function expectLook(shot, row, col, columns, look) {
  const differs = lookDiffers(shot, row, col, columns, look);
  assert.equal(differs, null, differs);
}

function expectMainMenu(shot) {
  for (const [row, col] of [[5, 5], [5, 63], [22, 5], [22, 63]]) {
    expectText(shot, row, col, '☆', 'corner');
    expectLook(shot, row, col, 1, { fg: cyan });
  }
  expectText(shot, 5, 7, '－'.repeat(6));
  expectText(shot, 5, 33, '－'.repeat(15));
  expectText(shot, 22, 7, '－'.repeat(28));
  expectLook(shot, 22, 7, 56, { fg: cyan });
  for (let row = 6; row <= 21; row++) {
    expectText(shot, row, 5, '｜', 'left edge');
    expectText(shot, row, 63, '｜', 'right edge');
  }
  const title = contentLines('main-menu.txt', 'main_menu.title')[0];
  expectText(shot, 5, 20, title);
  expectLook(shot, 5, 20, consoleColumns(title), { fg: white, u: true });
  const labels = contentLines('main-menu.txt', 'main_menu.labels');
  [8, 10, 12, 15].forEach((row, i) => {
    expectText(shot, row, 20, labels[i]);
    expectLook(shot, row, 20, consoleColumns(labels[i]), { fg: white });
  });
  expectText(shot, 18, 20, menuPrompt);
  expectLook(shot, 18, 20, consoleColumns(menuPrompt), { fg: yellow });
  for (const row of [6, 7, 9, 11, 13, 14, 16, 17, 19, 20, 21]) assert.ok(blankAt(shot, row, 7, 62), `row ${row}`);
  // Every cell on the black of the old console (no selection leaves any other colour).
  for (let row = 1; row <= 25; row++) expectLook(shot, row, 1, 80, { fg: ANY, u: ANY });
}

// From the main menu: 2, a, then the twenty answers, `score` of them 1, with a
// wrong key at the first item, a non-Enter at the third item's next-question
// prompt and a space at the fifth item's answer (as the terminal tests do).
function answerScript(score) {
  let keys = '';
  let bells = 0;
  for (let item = 1; item <= 20; item++) {
    const answer = (item * 7) % 20 < score ? '1' : '0';
    if (item === 1) {
      keys += 'x';  // rejected: a bell, then item 1 again with its own bell
      bells += 3;
    } else {
      keys += item === 3 ? '1\r' : '\r';  // 1 is not Enter: the prompt rings and shows again
      bells += item === 3 ? 2 : 1;
    }
    if (item === 5) {
      keys += ' \r';  // a space is no answer: a bell, the next-question prompt again
      bells += 2;
    }
    keys += answer;
  }
  return { keys, bells: bells + 1 };  // and the result screen's bell
}

function adviceFor(percent) {
  const threshold = [10, 20, 40, 60, 80, 100].find((t) => percent <= t);
  return contentLines('advice.txt', `advice.${threshold}`);
}

function expectResult(shot, score) {
  const percent = 5 * score;
  const bar = score === 0 ? 0 : score - 1;
  const scoreLine = contentLines('result.txt', 'result.score_label')[0] + String(score);
  expectText(shot, 3, 10, scoreLine);
  expectLook(shot, 3, 10, consoleColumns(scoreLine), { fg: white });

  const note = contentLines('result.txt', 'result.note');
  const noteRows = [[6, green], [7, green], [11, white], [12, white], [13, white], [14, white], [15, white],
    [16, white], [17, white]];
  assert.equal(note.length, noteRows.length);
  noteRows.forEach(([row, fg], i) => {
    expectText(shot, row, 1, note[i]);
    expectLook(shot, row, 1, consoleColumns(note[i]), { fg });
  });

  const label = `${contentLines('result.txt', 'chart.label')[0]}${percent}.0${contentLines('result.txt', 'chart.percent_sign')[0]}`;
  expectText(shot, 2, 40, label);
  expectLook(shot, 2, 40, consoleColumns(label), { fg: green });
  // The bar: the rightmost cell red, alternating with blue to the left, all blinking.
  for (let i = 0; i < bar; i++) {
    expectText(shot, 4, 41 + i, '*');
    expectLook(shot, 4, 41 + i, 1, { fg: ANY, bg: (bar - i) % 2 === 0 ? blue : red, k: true });
  }
  expectLook(shot, 4, 41 + bar, 20 - bar, { fg: white });

  const advice = adviceFor(percent);
  assert.equal(advice.length, 8);
  advice.forEach((line, i) => {
    expectText(shot, 9 + i, 40, line, `advice line ${i + 1}`);
    expectLook(shot, 9 + i, 40, 28, { fg: yellow });
  });
  expectText(shot, 24, 5, resultPrompt);
}

async function type(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(key);
  }
}

const pressOnScreen = (page, key) => page.click(key === '\r' ? '#keys button.enter' : `#keys button[data-key="${key}"]`);

const restartShown = (page) => page.$eval('#restart', (line) => !line.hidden);

// The cells the page's blink layer covers: {row, col, columns, background}.
const blinkingCells = (page) => page.evaluate(() => {
  const grid = window.soramine.terminal.element.querySelector('.xterm-screen');
  const width = grid.clientWidth / 80;
  const height = grid.clientHeight / 25;
  return [...document.querySelectorAll('.soramine-blink > div')].map((piece) => ({
    row: Math.round(piece.offsetTop / height) + 1,
    col: Math.round(piece.offsetLeft / width) + 1,
    columns: Math.round(piece.offsetWidth / width),
    background: getComputedStyle(piece).backgroundColor,
  }));
});

export function pageSuite(width, engine = 'chromium') {
  describe(`the page in ${engine}, ambiguous characters ${width}`, () => {
    const shared = sharedSession(engine);

    test('main menu: frame, title, labels and prompt in their cells, on black', async () => {
      const page = await openPage(shared.session, width);
      const shot = await waitFor(page, menuShown, 'the main menu');
      expectMainMenu(shot);
      assert.deepEqual(await blinkingCells(page), []);
      assert.equal(shot.rows[5][5].w, width === 'wide' ? 2 : 1, 'the corner star in this width mode');
      assert.deepEqual(shot.cursor, { row: 18, col: 49 }, 'waiting right after the prompt');
      assert.equal(shot.watch.bells, 0);
      const backgrounds = await page.evaluate(() =>
        ['body', '.xterm-viewport'].map((s) => getComputedStyle(document.querySelector(s)).backgroundColor));
      assert.deepEqual(backgrounds, ['rgb(0, 0, 0)', 'rgb(0, 0, 0)'], 'the page and the terminal are black');
      // Black cells are not painted over the black terminal, so a wide glyph in one
      // cell (the corner star) is not cut off by the blank beside it.
      const painted = await page.evaluate(() => [...document.querySelectorAll('.xterm-rows span:not(.xterm-cursor)')]
        .map((span) => getComputedStyle(span).backgroundColor).filter((c) => c !== 'rgba(0, 0, 0, 0)'));
      assert.deepEqual(painted, []);
      assert.equal(await page.evaluate(() => window.soramine.terminal.options.screenReaderMode), false,
        'the reading view speaks for the screen, not xterm.js');
      assert.deepEqual(await page.evaluate(() => [window.soramine.terminal.cols, window.soramine.terminal.rows]), [80, 25]);
      assert.deepEqual(page.soramineErrors, []);
      await page.close();
    });

    test('a wrong key, an arrow key, Escape: one bell each, the bell mark, the menu again; Ctrl-C is the browser\'s', async () => {
      const page = await openPage(shared.session, width);
      const first = await waitFor(page, menuShown, 'the main menu');
      await type(page, 'x');
      let shot = await waitFor(page, (s) => s.watch.bells === 1 && s.watch.clears > first.watch.clears && menuShown(s),
        'the menu after a bell');
      await sleep(150);
      shot = await snapshot(page);
      assert.equal(shot.watch.bells, 1);
      assert.ok(shot.watch.marks.length >= 1, 'the bell lights its mark');
      assert.equal(shot.watch.inverted, 0, 'the screen is never inverted');
      expectMainMenu(shot);
      assert.ok(!textAt(shot, 18, 49, 'x'), 'the menu reads its key without echo');

      // An arrow key's sequence is one wrong key; a lone Escape too, once the wait for
      // the rest of a sequence is over.
      for (const [key, bells] of [['ArrowUp', 2], ['Escape', 3]]) {
        await page.keyboard.press(key);
        shot = await waitFor(page, (s) => s.watch.bells === bells && menuShown(s), `the menu after ${key}`);
        await sleep(150);
        assert.equal((await snapshot(page)).watch.bells, bells, key);
      }

      await page.evaluate(() => {
        window.soramine.terminal.selectAll();
        document.addEventListener('copy', (event) => { window.copied = event.clipboardData.getData('text/plain'); });
      });
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      await sleep(300);
      const later = await snapshot(page);
      assert.equal(later.watch.bells, 3, 'Ctrl-C reached the program as a key');
      assert.equal(later.watch.clears, shot.watch.clears);
      assert.ok((await page.evaluate(() => window.copied || '')).includes(menuPrompt.trim()), 'Ctrl-C copied the selection');
      await page.close();
    });

    test('the preface types itself in, and Enter leads back to the menu', async () => {
      const page = await openPage(shared.session, width);
      await waitFor(page, menuShown, 'the main menu');
      await pressOnScreen(page, '1');
      const story = contentLines('preface.txt', 'preface.story');
      const firstStep = [...story[0]].slice(0, 1).join('');
      await waitFor(page, (s) => textAt(s, 3, 5, firstStep) && !textAt(s, 22, 21, prefaceHint), 'a partly typed preface');
      const shot = await waitFor(page, (s) => textAt(s, 22, 21, prefaceHint), 'the whole preface');
      const heading = pacedVisible(contentLines('preface.txt', 'preface.heading')[0]);
      expectText(shot, 1, 5, heading);
      expectLook(shot, 1, 5, consoleColumns(heading), { fg: white, u: true });
      const positions = [[3, 5], [4, 5], [5, 5], [6, 5], [7, 5], [9, 15], [10, 15], [11, 15], [12, 15], [13, 15],
        [15, 5], [16, 5], [17, 5], [18, 5], [19, 5], [20, 5]];
      assert.equal(story.length, positions.length);
      positions.forEach(([row, col], i) => {
        const visible = pacedVisible(story[i]);
        expectText(shot, row, col, visible, `story line ${i + 1}`);
        expectLook(shot, row, col, consoleColumns(visible), { fg: white });
      });
      expectLook(shot, 22, 21, consoleColumns(prefaceHint), { fg: yellow });
      assert.equal(shot.watch.bells, 1);
      await type(page, '\r');
      await waitFor(page, (s) => menuShown(s) && blankAt(s, 1, 1, 80), 'the main menu again');
      await page.close();
    });

    test('a whole check for a middle score, a rejected key on the way; t to the glossary', async () => {
      const page = await openPage(shared.session, width);
      await waitFor(page, menuShown, 'the main menu');
      const score = 11;
      const script = answerScript(score);
      await pressOnScreen(page, '2');
      await pressOnScreen(page, 'a');
      await type(page, script.keys);
      let shot = await waitFor(page, (s) => textAt(s, 24, 5, resultPrompt), 'the result screen', RUN_TIMEOUT_MS);
      await sleep(150);
      shot = await snapshot(page);
      expectResult(shot, score);
      assert.equal(shot.watch.bells, script.bells, 'bells over the run');
      // The bar is drawn blinking: its cells, and only they, in the blink layer.
      const bar = score - 1;
      const red = 'rgb(255, 32, 32)';
      const blue = 'rgb(48, 80, 255)';
      assert.deepEqual(await blinkingCells(page), Array.from({ length: bar }, (_, i) =>
        ({ row: 4, col: 41 + i, columns: 1, background: (bar - i) % 2 === 0 ? blue : red })));

      // Upper case is no key here: a bell, the prompt again, the screen kept.
      const clears = shot.watch.clears;
      await type(page, 'T');
      shot = await waitFor(page, (s) => s.watch.bells === script.bells + 1, 'the bell for T');
      await sleep(150);
      shot = await snapshot(page);
      assert.equal(shot.watch.clears, clears);
      expectResult(shot, score);

      await pressOnScreen(page, 't');
      shot = await waitFor(page, glossaryShown, 'the glossary');
      const block = contentLines('glossary.txt', 'glossary.block');
      assert.equal(block.length, 22);
      block.forEach((line, i) => {
        expectText(shot, i + 1, 1, line, `glossary row ${i + 1}`);
        expectLook(shot, i + 1, 1, consoleColumns(line), { fg: white });
      });
      expectLook(shot, 24, 10, consoleColumns(glossaryHint), { fg: yellow });
      assert.deepEqual(await blinkingCells(page), [], 'nothing blinks on the glossary');
      await type(page, 'z');
      await waitFor(page, menuShown, 'the main menu after z');
      assert.deepEqual(page.soramineErrors, []);
      await page.close();
    });

    test('the closing note stays, the page says how to start again, and Enter (typed or on-screen) does', async () => {
      const page = await openPage(shared.session, width);
      await waitFor(page, menuShown, 'the main menu');
      assert.equal(await restartShown(page), false);
      const note = contentLines('closing.txt', 'closing.note');
      for (const enter of ['on-screen', 'typed']) {
        await pressOnScreen(page, '4');
        let shot = await waitFor(page, (s) => textAt(s, 7, 10, note[0]) && textAt(s, 14, 10, note[7]), 'the closing note');
        for (let i = 0; i < note.length; i++) {
          expectText(shot, 7 + i, 10, note[i]);
          expectLook(shot, 7 + i, 10, consoleColumns(note[i]), { fg: cyan });
        }
        for (const [row, col] of [[5, 5], [5, 59], [16, 5], [16, 59]]) expectText(shot, row, col, '☆', 'corner');
        await page.waitForFunction(() => !document.getElementById('restart').hidden, { timeout: WAIT_MS });

        // Other keys start nothing: the note stays as it is.
        const clears = shot.watch.clears;
        await type(page, 'x4');
        await sleep(300);
        shot = await snapshot(page);
        assert.equal(shot.watch.clears, clears);
        expectText(shot, 7, 10, note[0]);
        assert.equal(await restartShown(page), true);

        if (enter === 'typed') await type(page, '\r');
        else await pressOnScreen(page, '\r');
        shot = await waitFor(page, menuShown, `the main menu after ${enter} Enter`);
        expectMainMenu(shot);
        assert.equal(await restartShown(page), false);
      }
      assert.deepEqual(page.soramineErrors, []);
      await page.close();
    });
  });
}

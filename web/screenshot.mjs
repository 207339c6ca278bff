// The README's pictures of the page: the real site in headless chromium, saved as
// PNG (run by scripts/screenshots after scripts/web): a desktop window at the main
// menu; a phone held upright at the main menu, where the reading view leads; the
// phone held sideways at the first item, its two answer keys at the right edge;
// the phone upright at the result (13 of 20 answered 1), its summary in view.
//   node web/screenshot.mjs DESKTOP.png [PHONE.png [SIDEWAYS.png [RESULT.png]]]
import { contentLines, openPage, sleep, start, textAt, textOf, waitFor } from './tests/browser.mjs';

const [desktop, phone, sideways, result] = process.argv.slice(2);
if (!desktop) {
  console.error('usage: node web/screenshot.mjs DESKTOP.png [PHONE.png [SIDEWAYS.png [RESULT.png]]]');
  process.exit(2);
}
const prompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
const answerPrompt = contentLines('quiz-prompts.txt', 'quiz.answer_prompt')[1].trim();
const menuShown = (shot) => textAt(shot, 18, 20, prompt);
const itemShown = (shot) => shot.rows.slice(1).some((_, i) => textOf(shot, i + 1, 1, 80).includes(answerPrompt));
const PHONE = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const resultPrompt = contentLines('result.txt', 'result.prompt')[0];
const resultShown = (shot) => textAt(shot, 24, 5, resultPrompt);
// Items 1 to 13 answered 1, the rest 0, as in the terminal's picture.
const answers = Array.from({ length: 20 }, (_, i) => (i > 0 ? '\r' : '') + (i < 13 ? '1' : '0')).join('');
const pictures = [
  [desktop, { width: 960, height: 640 }, '', menuShown],
  [phone, { width: 390, height: 844, ...PHONE }, '', menuShown],
  [sideways, { width: 844, height: 390, ...PHONE }, '2a', itemShown],
  [result, { width: 390, height: 844, ...PHONE }, `2a${answers}`, resultShown],
];
const session = await start();
try {
  for (const [out, viewport, keys, shown] of pictures) {
    if (!out) continue;
    const page = await openPage(session, 'narrow');
    await page.setViewport(viewport);
    await waitFor(page, menuShown, 'the main menu');
    if (keys) {
      for (const key of keys) {
        if (key === '\r') await page.keyboard.press('Enter'); else await page.keyboard.type(key);
      }
      await waitFor(page, shown, 'its screen', 120000);
    }
    if (out === result) await page.$eval('#summary', (box) => box.scrollIntoView());
    await page.evaluate(() => document.activeElement?.blur());  // no focus ring over the picture
    await sleep(800);  // the fit to the new size, the item's paced text, and a frame drawn after them
    await page.screenshot({ path: out });
    console.log(`screenshot: wrote ${out}`);
    await page.close();
  }
} finally {
  await session.close();
}

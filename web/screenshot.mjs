// The README's pictures of the page: the real site in headless chromium, saved as
// PNG (run by scripts/screenshots after scripts/web): a desktop window at the main
// menu; a phone held upright at the main menu, where the reading view leads; the
// phone held sideways at the first item, its two answer keys at the right edge.
//   node web/screenshot.mjs DESKTOP.png [PHONE.png [SIDEWAYS.png]]
import { contentLines, openPage, sleep, start, textAt, textOf, waitFor } from './tests/browser.mjs';

const [desktop, phone, sideways] = process.argv.slice(2);
if (!desktop) {
  console.error('usage: node web/screenshot.mjs DESKTOP.png [PHONE.png [SIDEWAYS.png]]');
  process.exit(2);
}
const prompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
const answerPrompt = contentLines('quiz-prompts.txt', 'quiz.answer_prompt')[1].trim();
const menuShown = (shot) => textAt(shot, 18, 20, prompt);
const itemShown = (shot) => shot.rows.slice(1).some((_, i) => textOf(shot, i + 1, 1, 80).includes(answerPrompt));
const PHONE = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const pictures = [
  [desktop, { width: 960, height: 640 }, ''],
  [phone, { width: 390, height: 844, ...PHONE }, ''],
  [sideways, { width: 844, height: 390, ...PHONE }, '2a'],
];
const session = await start();
try {
  for (const [out, viewport, keys] of pictures) {
    if (!out) continue;
    const page = await openPage(session, 'narrow');
    await page.setViewport(viewport);
    await waitFor(page, menuShown, 'the main menu');
    if (keys) {
      await page.keyboard.type(keys);
      await waitFor(page, itemShown, 'the first item');
    }
    await page.evaluate(() => document.activeElement?.blur());  // no focus ring over the picture
    await sleep(800);  // the fit to the new size, the item's paced text, and a frame drawn after them
    await page.screenshot({ path: out });
    console.log(`screenshot: wrote ${out}`);
    await page.close();
  }
} finally {
  await session.close();
}

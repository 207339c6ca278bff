// The README's picture of the page: the real site in headless chromium, at the
// main menu, saved as PNG (run by scripts/screenshots after scripts/web).
//   node web/screenshot.mjs OUT.png
import { contentLines, openPage, sleep, start, textAt, waitFor } from './tests/browser.mjs';

const out = process.argv[2];
if (!out) {
  console.error('usage: node web/screenshot.mjs OUT.png');
  process.exit(2);
}
const session = await start();
try {
  const page = await openPage(session, 'narrow');
  await page.setViewport({ width: 960, height: 640 });
  const prompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
  await waitFor(page, (shot) => textAt(shot, 18, 20, prompt), 'the main menu');
  await sleep(500);  // the fit to the new size, and a frame drawn after it
  await page.screenshot({ path: out });
  console.log(`screenshot: wrote ${out}`);
} finally {
  await session.close();
}

// The README's pictures of the page: the real site in headless chromium at its
// main menu, saved as PNG (run by scripts/screenshots after scripts/web): a
// desktop window, and a phone held upright, where the reading view leads.
//   node web/screenshot.mjs DESKTOP.png [PHONE.png]
import { contentLines, openPage, sleep, start, textAt, waitFor } from './tests/browser.mjs';

const [desktop, phone] = process.argv.slice(2);
if (!desktop) {
  console.error('usage: node web/screenshot.mjs DESKTOP.png [PHONE.png]');
  process.exit(2);
}
const prompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
const session = await start();
try {
  for (const [out, viewport] of [[desktop, { width: 960, height: 640 }], [phone, { width: 390, height: 844, deviceScaleFactor: 2 }]]) {
    if (!out) continue;
    const page = await openPage(session, 'narrow');
    await page.setViewport(viewport);
    await waitFor(page, (shot) => textAt(shot, 18, 20, prompt), 'the main menu');
    await sleep(500);  // the fit to the new size, and a frame drawn after it
    await page.screenshot({ path: out });
    console.log(`screenshot: wrote ${out}`);
    await page.close();
  }
} finally {
  await session.close();
}

import { openPage, start, sleep, snapshot, dump } from './tests/browser.mjs';
const engine = process.argv[2] || 'chromium';
const session = await start(engine);
try {
  const page = await openPage(session, 'narrow');
  page.on('console', (m) => console.log('console:', m.type(), m.text()));
  await page.setViewport({ width: 1366, height: 768 });
  await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 30000 });
  await sleep(500);
  console.log(await page.$eval('#reading-live', (e) => e.innerText));
  await page.screenshot({ path: `/tmp/shots/${engine}-menu-1366.png` });
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  await sleep(500);
  await page.screenshot({ path: `/tmp/shots/${engine}-menu-390.png` });
  await page.keyboard.type('3');
  await sleep(800);
  console.log(await page.$eval('#reading-live', (e) => e.innerText));
  await page.keyboard.type('z2a');
  await sleep(2500);
  console.log(await page.$eval('#reading-live', (e) => e.innerText));
  await page.screenshot({ path: `/tmp/shots/${engine}-item1-390.png` });
  for (let i = 1; i <= 20; i++) { await page.keyboard.type(i % 3 ? '1' : '0'); if (i < 20) await page.keyboard.press('Enter'); await sleep(i < 20 ? 50 : 0); }
  await page.waitForFunction(() => document.documentElement.dataset.screen === 'result', { timeout: 60000 });
  await sleep(3000);
  console.log(await page.$eval('#reading-live', (e) => e.innerText));
  await page.screenshot({ path: `/tmp/shots/${engine}-result-390.png` });
  await page.setViewport({ width: 1366, height: 768 });
  await sleep(500);
  await page.screenshot({ path: `/tmp/shots/${engine}-result-1366.png` });
  console.log('errors', page.soramineErrors);
} finally {
  await session.close();
}

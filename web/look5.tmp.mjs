import { openPage, start, sleep } from './tests/browser.mjs';
const engine = process.argv[2] || 'chromium';
const session = await start(engine);
const shot = async (page, name) => { await page.evaluate(() => document.activeElement?.blur()); await sleep(600); await page.screenshot({ path: `/tmp/shots/${engine}-${name}.png` }); };
try {
  const page = await openPage(session, 'narrow');
  const phone = engine === 'chromium' ? { isMobile: true, hasTouch: true } : {};
  await page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 30000 });
  await page.setViewport({ width: 390, height: 844, ...phone }); await shot(page, 'p-menu');
  await page.setViewport({ width: 844, height: 390, ...phone }); await shot(page, 's-menu');
  await page.setViewport({ width: 820, height: 1180 }); await shot(page, 't-menu');
  await page.setViewport({ width: 342, height: 192, deviceScaleFactor: 4 }); await shot(page, 'z-menu');
  await page.setViewport({ width: 1366, height: 768 });
  await page.keyboard.type('2a');
  await sleep(2500);
  await page.setViewport({ width: 390, height: 844, ...phone }); await shot(page, 'p-item');
  await page.setViewport({ width: 844, height: 390, ...phone }); await shot(page, 's-item');
  await page.setViewport({ width: 342, height: 192, deviceScaleFactor: 4 }); await shot(page, 'z-item');
  await page.setViewport({ width: 1366, height: 768 });
  for (let i = 1; i <= 20; i++) { await page.keyboard.type(i % 4 ? '1' : '0'); if (i < 20) await page.keyboard.press('Enter'); }
  await page.waitForFunction(() => document.documentElement.dataset.screen === 'result' && !document.getElementById('summary').hidden, { timeout: 90000 });
  await sleep(1500);
  await shot(page, 'd-result');
  await page.setViewport({ width: 820, height: 1180 }); await shot(page, 't-result');
  await page.setViewport({ width: 844, height: 390, ...phone }); await shot(page, 's-result');
  await page.setViewport({ width: 390, height: 844, ...phone });
  await sleep(400);
  await page.$eval('#summary', (e) => e.scrollIntoView());
  await shot(page, 'p-result');
  await page.click('#info-open'); await shot(page, 'p-info');
  console.log('errors', page.soramineErrors);
} finally { await session.close(); }

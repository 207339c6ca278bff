import { start, sleep } from './tests/browser.mjs';
const session = await start();
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[s.length >> 1]; };
const out = [];
for (let i = 0; i < 12; i++) {
  const ctx = await session.browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.evaluateOnNewDocument(() => {
    window.T = {};
    let s; Object.defineProperty(window, 'soramine', { configurable: true, get: () => s, set(v) { s = v; window.T.js = performance.now(); v.terminal.onRender(() => { if (v.terminal.buffer.active.getLine(17).translateToString().includes('Ｎｏ')) window.T.menu ??= performance.now(); }); } });
  });
  await page.goto(session.url);
  await page.waitForFunction(() => window.T.menu, { timeout: 20000 });
  out.push(await page.evaluate(() => [window.T.js, window.T.menu]));
  await ctx.close();
}
console.log(process.env.SORAMINE_SITE, 'js', median(out.map((o) => o[0])).toFixed(0), 'menu', median(out.map((o) => o[1])).toFixed(0), (await import('node:fs')).readFileSync('/proc/loadavg', 'utf8').slice(0, 14));
await session.close();

import { start, openPage, waitFor, textAt, dump, sleep, snapshot, contentLines } from './tests/browser.mjs';
const engine = process.argv[2] || 'chromium';
const s = await start(engine);
const menuPrompt = contentLines('main-menu.txt', 'main_menu.prompt')[0];
for (const [w, h] of [[390, 844], [844, 390], [360, 640], [820, 1180], [1366, 768]]) {
  const p = await openPage(s, 'narrow');
  const csp = [];
  p.on('console', (m) => { if (/Content.Security|CSP/i.test(m.text())) csp.push(m.text()); });
  await p.setViewport({ width: w, height: h });
  await waitFor(p, (sh) => textAt(sh, 18, 20, menuPrompt), 'menu');
  await sleep(800);
  const info = await p.evaluate(() => {
    const r = (e) => { const b = e.getBoundingClientRect(); return [Math.round(b.left), Math.round(b.top), Math.round(b.right), Math.round(b.bottom)]; };
    return { keys: [...document.querySelectorAll('#keys button')].map(r), screen: r(document.getElementById('screen')),
      grid: r(document.querySelector('.xterm')), font: window.soramine.terminal.options.fontSize,
      scale: document.querySelector('.xterm').style.getPropertyValue('--grid-scale'),
      rf: document.documentElement.classList.contains('reading-first'), reading: r(document.getElementById('reading')),
      readingPx: getComputedStyle(document.getElementById('reading')).fontSize, scrollH: document.documentElement.scrollHeight, inner: innerHeight };
  });
  console.log(engine, w, h, JSON.stringify(info), p.soramineErrors, csp);
  await p.screenshot({ path: `/tmp/i26/${engine}-${w}x${h}.png` });
  await p.close();
}
await s.close();

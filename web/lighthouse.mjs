// Lighthouse (the version web/package-lock.json pins) on the built site, served by
// web/serve.mjs on the loopback address, in Debian's chromium (or SORAMINE_CHROMIUM):
// the default mobile run (simulated throttling) and the desktop preset, RUNS each
// (3 unless given). Prints every category's score and the paint and layout
// figures of each run; exit status 1 when any category of any run is under 100.
//   node web/lighthouse.mjs [RUNS]        (after scripts/web; scripts/lighthouse does both)
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

import { serve } from './serve.mjs';
import { CHROMIUM, SITE_DIR } from './tests/browser.mjs';

const runs = Number(process.argv[2] || 3);
const require = createRequire(import.meta.url);
const cli = path.join(path.dirname(require.resolve('lighthouse/package.json')), 'cli/index.js');
const version = require('lighthouse/package.json').version;
const flags = ['--headless', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // chromium's sandbox refuses root

const { server, url } = await serve(SITE_DIR);
const out = mkdtempSync(path.join(tmpdir(), 'soramine-lighthouse-'));
let below = 0;
try {
  console.log(`Lighthouse ${version}, ${CHROMIUM}, ${url}`);
  for (const preset of ['mobile', 'desktop']) {
    for (let run = 1; run <= runs; run++) {
      const report = path.join(out, `${preset}-${run}.json`);
      const args = [cli, url, `--chrome-flags=${flags.join(' ')}`, '--output=json', `--output-path=${report}`, '--quiet'];
      if (preset === 'desktop') args.push('--preset=desktop');
      await promisify(execFile)(process.execPath, args, { env: { ...process.env, CHROME_PATH: CHROMIUM } });
      const result = JSON.parse(readFileSync(report, 'utf8'));
      const scores = Object.values(result.categories).map((c) => [c.title, Math.round(c.score * 100)]);
      below += scores.filter(([, score]) => score < 100).length;
      const figure = (id) => result.audits[id].displayValue;
      const lcp = result.audits['lcp-breakdown-insight']?.details?.items?.find((item) => item.type === 'node');
      console.log(`${preset.padEnd(7)} ${run}: ${scores.map(([t, s]) => `${t} ${s}`).join(', ')}; ` +
        `FCP ${figure('first-contentful-paint')}, LCP ${figure('largest-contentful-paint')}, ` +
        `TBT ${figure('total-blocking-time')}, CLS ${figure('cumulative-layout-shift')} (LCP: ${lcp?.selector ?? '?'})`);
    }
  }
} finally {
  server.close();
  rmSync(out, { recursive: true, force: true });
}
if (below > 0) {
  console.log(`${below} scores under 100`);
  process.exit(1);
}
console.log('every category 100 in every run');

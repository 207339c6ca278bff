// Writes the page's Content-Security-Policy into index.html, once its style sheets
// are inlined: its own files only, its inline scripts by their hashes, WebAssembly
// compiled, and inline styles (xterm.js sets its measures in a style element).
//   node csp.mjs SITE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node csp.mjs SITE_DIR');
  process.exit(2);
}
const index = path.join(site, 'index.html');
const html = readFileSync(index, 'utf8');
const hashes = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)]
  .map(([, code]) => `'sha256-${createHash('sha256').update(code, 'utf8').digest('base64')}'`);
const policy = [
  "default-src 'self'",
  `script-src 'self' 'wasm-unsafe-eval' ${hashes.join(' ')}`,
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self'",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const meta = `<meta http-equiv="Content-Security-Policy" content="${policy}">`;
if (!html.includes('<meta charset="utf-8">')) throw new Error('csp.mjs: index.html has no <meta charset="utf-8">');
writeFileSync(index, html.replace('<meta charset="utf-8">', `<meta charset="utf-8">\n${meta}`));

// Puts the page's style sheets into index.html, so the first paint (the loading
// line) waits for no other file: on a slow network each sheet is a round trip.
//   node inline-css.mjs SITE_DIR
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const site = process.argv[2];
if (!site) {
  console.error('usage: node inline-css.mjs SITE_DIR');
  process.exit(2);
}
const index = path.join(site, 'index.html');
const html = readFileSync(index, 'utf8').replace(/<link rel="stylesheet" href="([^"]+)"[^>]*>/g, (_, file) => {
  const sheet = path.join(site, file);
  const css = readFileSync(sheet, 'utf8').replace(/\/\*# sourceMappingURL=[^*]*\*\//g, '');
  rmSync(sheet);
  return `<style>/* ${file} */\n${css}</style>`;
});
writeFileSync(index, html);

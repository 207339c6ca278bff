// The page's font: cut from what the program draws, and the build stops when the
// source font lacks a character the page would show.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { SITE_DIR, SOURCE_DIR } from './browser.mjs';

const PYTHON = '/usr/bin/python3';  // Debian's, with fontTools (scripts/web installs both)
const SOURCE_FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf';
const SUBSET = path.join(SOURCE_DIR, 'web/build/subset_font.py');
const SHOWN = path.join(SOURCE_DIR, 'build-web/shown-characters.txt');
const work = mkdtempSync(path.join(tmpdir(), 'soramine-font-'));
after(() => rmSync(work, { recursive: true, force: true }));

const subset = (text) => {
  const file = path.join(work, 'text.txt');
  writeFileSync(file, text);
  return spawnSync(PYTHON, [SUBSET, SOURCE_FONT, path.join(work, 'out.woff2'), file], { encoding: 'utf8' });
};

// The characters a font maps, as a string.
function mapped(font) {
  const result = spawnSync(PYTHON, ['-c',
    'import sys; from fontTools.ttLib import TTFont; print("".join(map(chr, TTFont(sys.argv[1]).getBestCmap())))', font],
  { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return new Set(result.stdout.trimEnd());
}

test('a shown character the source font lacks stops the build, named', () => {
  const result = subset('胆石 ☆ \u{1F600} \u4E02');
  assert.notEqual(result.status, 0);
  assert.match(result.stderr, /U\+1F600/);
  assert.doesNotMatch(result.stderr, /U\+2606/, 'the star is there');
});

test('every character the screens draw, the frames\' star among them, is in the site\'s font', () => {
  const shown = [...readFileSync(SHOWN, 'utf8').trim()];
  assert.ok(shown.includes('☆'), 'the screens\' own Shift_JIS star is among the drawn characters');
  assert.ok(shown.length > 300, `${shown.length} characters drawn`);
  const font = mapped(path.join(SITE_DIR, 'soramine-gothic.woff2'));
  const missing = shown.filter((ch) => !font.has(ch));
  assert.deepEqual(missing, []);
});

test('the same characters give the same bytes', () => {
  assert.equal(subset('胆石 ☆').status, 0);
  const first = readFileSync(path.join(work, 'out.woff2'));
  spawnSync('sleep', ['1.1']);  // a timestamp of the build's own second would differ now
  assert.equal(subset('胆石 ☆').status, 0);
  assert.ok(first.equals(readFileSync(path.join(work, 'out.woff2'))));
});

// The page's icons, drawn here as PNG: the old console's black, a cyan frame with
// square corners, and the result chart's bar in red and blue.
//   node icons.mjs OUT_DIR
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

const CYAN = [0x40, 0xff, 0xff];
const RED = [0xff, 0x20, 0x20];
const BLUE = [0x30, 0x50, 0xff];
const YELLOW = [0xff, 0xff, 0x40];
const BLACK = [0, 0, 0];

// The colour at (x, y) of a unit square, 0..1 both ways.
function colourAt(x, y) {
  const inFrame = x >= 0.18 && x <= 0.82 && y >= 0.22 && y <= 0.78;
  const onEdge = inFrame && (x < 0.23 || x > 0.77 || y < 0.27 || y > 0.73);
  const corner = (x < 0.25 || x > 0.75) && (y < 0.29 || y > 0.71) && inFrame;
  if (corner) return YELLOW;
  if (onEdge) return CYAN;
  if (y >= 0.45 && y <= 0.57 && x >= 0.3 && x < 0.7) return Math.floor((x - 0.3) / 0.08) % 2 ? RED : BLUE;
  return BLACK;
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const out = Buffer.alloc(8 + data.length + 4);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), 8 + data.length);
  return out;
}

// A maskable icon's drawing, shrunk about the middle to lie inside the circle of
// radius 0.4 that every mask keeps (the frame's corners reach 0.425 unshrunk).
const MASKABLE_SCALE = 0.8;
const maskableColourAt = (x, y) => colourAt(0.5 + (x - 0.5) / MASKABLE_SCALE, 0.5 + (y - 0.5) / MASKABLE_SCALE);

function png(size, colour = colourAt) {
  const raw = Buffer.alloc(size * (1 + size * 3));
  for (let y = 0; y < size; y++) {
    const row = y * (1 + size * 3);
    for (let x = 0; x < size; x++) Buffer.from(colour((x + 0.5) / size, (y + 0.5) / size)).copy(raw, row + 1 + x * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node icons.mjs OUT_DIR');
  process.exit(2);
}
for (const size of [192, 512]) writeFileSync(path.join(out, `icon-${size}.png`), png(size));
writeFileSync(path.join(out, 'icon-maskable-512.png'), png(512, maskableColourAt));

// The sharp peer: makes the file set described by a manifest (the names, pixel sizes and forms
// of what render-host wrote for one export) from the source with sharp's Lanczos-3, all files
// side by side from one decoded input. PNG files keep alpha or are flattened onto white as the
// manifest says; icns and ico containers are packed here (sharp writes neither).
//   node sharp-peer.js SOURCE.png MANIFEST.json OUTPUT_DIR
'use strict';
const path = require('path');
const fs = require('fs');
const sharp = require(path.join(__dirname, 'peers', 'node_modules', 'sharp'));

const [, , input, manifestFile, outDir] = process.argv;
const manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
const source = sharp(input);

function png(px, alpha) {
  let pipeline = source.clone().resize(px, px, { kernel: 'lanczos3' });
  if (!alpha) pipeline = pipeline.flatten({ background: '#ffffff' });
  return pipeline.png().toBuffer();
}

// One 32-bit bitmap entry of an ico: BITMAPINFOHEADER, BGRA rows bottom-up, the AND mask.
async function bmpEntry(px) {
  const rgba = await source.clone().resize(px, px, { kernel: 'lanczos3' }).ensureAlpha().raw().toBuffer();
  const maskRow = Math.ceil(px / 32) * 4;
  const out = Buffer.alloc(40 + px * px * 4 + px * maskRow);
  out.writeUInt32LE(40, 0); out.writeInt32LE(px, 4); out.writeInt32LE(2 * px, 8);
  out.writeUInt16LE(1, 12); out.writeUInt16LE(32, 14); out.writeUInt32LE(out.length - 40, 20);
  for (let y = 0; y < px; ++y) {
    const row = px - 1 - y;
    for (let x = 0; x < px; ++x) {
      const s = (y * px + x) * 4, d = 40 + (row * px + x) * 4;
      out[d] = rgba[s + 2]; out[d + 1] = rgba[s + 1]; out[d + 2] = rgba[s]; out[d + 3] = rgba[s + 3];
      if (rgba[s + 3] < 128) out[40 + px * px * 4 + row * maskRow + (x >> 3)] |= 0x80 >> (x & 7);
    }
  }
  return out;
}

async function ico(entries) {
  const data = await Promise.all(entries.map((e) => (e.png ? png(e.size, true) : bmpEntry(e.size))));
  const header = Buffer.alloc(6 + 16 * entries.length);
  header.writeUInt16LE(1, 2); header.writeUInt16LE(entries.length, 4);
  let offset = header.length;
  entries.forEach((e, i) => {
    const r = 6 + 16 * i;
    header[r] = e.size >= 256 ? 0 : e.size; header[r + 1] = header[r];
    header.writeUInt16LE(1, r + 4); header.writeUInt16LE(32, r + 6);
    header.writeUInt32LE(data[i].length, r + 8); header.writeUInt32LE(offset, r + 12);
    offset += data[i].length;
  });
  return Buffer.concat([header, ...data]);
}

async function icns(chunks) {
  const parts = await Promise.all(chunks.map(async (c) => {
    const body = c.size ? await png(c.size, true) : Buffer.from(c.raw, 'base64');
    const head = Buffer.alloc(8);
    head.write(c.type, 0, 'latin1'); head.writeUInt32BE(body.length + 8, 4);
    return Buffer.concat([head, body]);
  }));
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'latin1'); head.writeUInt32BE(8 + parts.reduce((n, p) => n + p.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

async function make(item) {
  const file = path.join(outDir, item.path);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  let bytes;
  if (item.kind === 'png') bytes = await png(item.size, item.alpha);
  else if (item.kind === 'ico') bytes = await ico(item.entries);
  else if (item.kind === 'icns') bytes = await icns(item.chunks);
  else bytes = Buffer.from(item.raw, 'base64');
  fs.writeFileSync(file, bytes);
}

Promise.all(manifest.map(make)).catch((error) => { console.error(error); process.exit(1); });

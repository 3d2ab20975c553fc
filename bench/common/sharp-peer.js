// The sharp peer, tuned for speed: the source decoded once, then every file of the set that a
// manifest describes (the names, pixel sizes and forms of what render-host wrote for one export)
// scaled from those pixels with sharp's Lanczos-3, all side by side, with libvips' thread pool
// and Node's worker pool both at the number of cores this process may use (the benchmark sets
// UV_THREADPOOL_SIZE). PNG files keep alpha or are flattened onto white as the manifest says,
// and where it names an ICC profile their pixels are converted to it and it is attached
// (withIccProfile); icns and ico containers are packed here (sharp writes neither). With --adaptive the PNGs use
// adaptive filtering at level 6: the bytes the benchmark holds render-host's sets against.
//   node sharp-peer.js PEERS_NODE_MODULES SOURCE.png MANIFEST.json OUTPUT_DIR [--adaptive]
'use strict';
const path = require('path');
const fs = require('fs');
const os = require('os');

const [, , peers, input, manifestFile, outDir, flag] = process.argv;
const sharp = require(path.join(peers, 'sharp'));
const manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
sharp.concurrency(os.availableParallelism());
const pngOptions = flag === '--adaptive' ? { adaptiveFiltering: true, compressionLevel: 6 } : {};

async function main() {
  const { data, info } = await sharp(input).raw().toBuffer({ resolveWithObject: true });
  const source = () => sharp(data, { raw: { width: info.width, height: info.height, channels: info.channels } });

  function png(px, alpha, icc) {
    let pipeline = source().resize(px, px, { kernel: 'lanczos3' });
    if (!alpha) pipeline = pipeline.flatten({ background: '#ffffff' });
    if (icc) pipeline = pipeline.withIccProfile(icc);
    return pipeline.png(pngOptions).toBuffer();
  }

  // One 32-bit bitmap entry of an ico: BITMAPINFOHEADER, BGRA rows bottom-up, the AND mask.
  async function bmpEntry(px) {
    const rgba = await source().resize(px, px, { kernel: 'lanczos3' }).ensureAlpha().raw().toBuffer();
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
    const images = await Promise.all(entries.map((e) => (e.png ? png(e.size, true) : bmpEntry(e.size))));
    const header = Buffer.alloc(6 + 16 * entries.length);
    header.writeUInt16LE(1, 2); header.writeUInt16LE(entries.length, 4);
    let offset = header.length;
    entries.forEach((e, i) => {
      const r = 6 + 16 * i;
      header[r] = e.size >= 256 ? 0 : e.size; header[r + 1] = header[r];
      header.writeUInt16LE(1, r + 4); header.writeUInt16LE(32, r + 6);
      header.writeUInt32LE(images[i].length, r + 8); header.writeUInt32LE(offset, r + 12);
      offset += images[i].length;
    });
    return Buffer.concat([header, ...images]);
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

  await Promise.all(manifest.map(async (item) => {
    const file = path.join(outDir, item.path);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    let bytes;
    if (item.kind === 'png') bytes = await png(item.size, item.alpha, item.icc);
    else if (item.kind === 'ico') bytes = await ico(item.entries);
    else if (item.kind === 'icns') bytes = await icns(item.chunks);
    else bytes = Buffer.from(item.raw, 'base64');
    fs.writeFileSync(file, bytes);
  }));
}

main().catch((error) => { console.error(error); process.exit(1); });

// The peer that does what render-host's icon-set export does: the ten icon-set PNGs of a
// 1024 x 1024 source, scaled with sharp's Lanczos-3, written side by side from one decoded input.
//   node sharp-iconset.js SOURCE.png OUTPUT.iconset
'use strict';
const path = require('path');
const fs = require('fs');
const sharp = require(path.join(__dirname, 'peers', 'node_modules', 'sharp'));

const [, , input, outDir] = process.argv;
const files = [
  ['icon_16x16.png', 16], ['icon_16x16@2x.png', 32], ['icon_32x32.png', 32],
  ['icon_32x32@2x.png', 64], ['icon_128x128.png', 128], ['icon_128x128@2x.png', 256],
  ['icon_256x256.png', 256], ['icon_256x256@2x.png', 512], ['icon_512x512.png', 512],
  ['icon_512x512@2x.png', 1024],
];
fs.mkdirSync(outDir, { recursive: true });
const source = sharp(input);
Promise.all(files.map(([name, px]) =>
  source.clone().resize(px, px, { kernel: 'lanczos3' }).png().toFile(path.join(outDir, name))))
  .catch((error) => { console.error(error); process.exit(1); });

// The favicons package as a peer of the web exports: its Apple touch icons (for the web clips)
// or its favicons (favicon.ico and the PNG favicons), written into OUTPUT_DIR.
//   node favicons-peer.js PEERS_NODE_MODULES SOURCE.png webclip|favicon OUTPUT_DIR
'use strict';
const path = require('path');
const fs = require('fs');

const [, , peers, input, kind, outDir] = process.argv;
const { favicons } = require(path.join(peers, 'favicons'));
const off = { android: false, appleIcon: false, appleStartup: false, favicons: false, windows: false, yandex: false };
const icons = kind === 'webclip' ? { ...off, appleIcon: true } : { ...off, favicons: true };

favicons(input, { path: '/', icons })
  .then((response) => {
    fs.mkdirSync(outDir, { recursive: true });
    for (const image of response.images) fs.writeFileSync(path.join(outDir, image.name), image.contents);
  })
  .catch((error) => { console.error(error); process.exit(1); });

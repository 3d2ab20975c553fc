// The macOS export benchmark: render-host's icon-set and icns exports against every peer that
// makes the same files, at 4, 8 and all cores, with the floor and the render time (see
// ../common/exports.js). Run through ./run, which installs the peers.
//   node bench.js BUILD_DIR [RUNS]
'use strict';
const path = require('path');
const { benchmark } = require(path.join(__dirname, '..', 'common', 'exports.js'));

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build'));
const runs = Number(process.argv[3] || 5);

benchmark('macOS export', [
  ['macos iconset', 'QVDesktopRenderer', 'iconset', 'source.iconset'],
  ['macos icns', 'QVDesktopRenderer', 'icns', 'source.icns'],
], {
  buildDir, runs, timing: true, peers: path.join(__dirname, 'peers', 'node_modules'), work: path.join(__dirname, 'work'),
}).catch((error) => { console.error(error.message || error); process.exit(1); });

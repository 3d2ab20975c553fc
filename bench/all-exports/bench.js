// The all-exports benchmark: render-host's export for every platform from one 1024 x 1024
// source against every peer that makes the same files, at 4, 8 and all cores (see
// ../common/exports.js). Run through ./run, which installs the peers.
//   node bench.js BUILD_DIR [RUNS] [EXPORT...]
'use strict';
const path = require('path');
const { benchmark } = require(path.join(__dirname, '..', 'common', 'exports.js'));

const buildDir = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build'));
const runs = Number(process.argv[3] || 5);
const only = process.argv.slice(4);

// name, plug-in, --export, the item render-host writes in its output folder
const rows = [
  ['macos iconset', 'QVDesktopRenderer', 'iconset', 'source.iconset'],
  ['macos icns', 'QVDesktopRenderer', 'icns', 'source.icns'],
  ['iphone', 'QVMobileRenderer', 'iphone', 'source-iphone'],
  ['ipad', 'QVMobileRenderer', 'ipad', 'source-ipad'],
  ['universal', 'QVMobileRenderer', 'universal', 'source-universal'],
  ['watch', 'QVWatchRenderer', 'watch', 'source-watch'],
  ['webclip', 'QVWebRenderer', 'webclip', 'source-webclip'],
  ['favicon', 'QVWebRenderer', 'favicon', 'source-favicon'],
].filter(([name, , kind]) => only.length === 0 || only.includes(name) || only.includes(kind));

benchmark('Exports', rows, {
  buildDir, runs, peers: path.join(__dirname, 'peers', 'node_modules'), work: path.join(__dirname, 'work'),
}).catch((error) => { console.error(error.message || error); process.exit(1); });

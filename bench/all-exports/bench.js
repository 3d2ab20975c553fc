// The all-exports benchmark: whole-process wall time of render-host's export for every platform
// from one 1024 x 1024 source, against a sharp script that makes the same file set with
// lanczos3 (and, for the web set, against the favicons package too), in one run, interleaved,
// median of RUNS; and the bytes of each of render-host's file sets against sharp's. Run through
// ./run, which installs the peers.
//   node bench.js BUILD_DIR [RUNS] [EXPORT...]
//
// The file set sharp makes is read off render-host's own output (a first, untimed run): every
// file's name, pixel size and form (PNG with or without alpha, icns chunks, ico entries; other
// files such as Contents.json are copied), so the peer always makes what the exporter makes.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const here = __dirname;
const buildDir = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build'));
const runs = Number(process.argv[3] || 5);
const only = process.argv.slice(4);
const peers = path.join(here, 'peers', 'node_modules');
const sharp = require(path.join(peers, 'sharp'));
const { makeSource, median } = require(path.join(__dirname, '..', 'common', 'source.js'));
const work = path.join(here, 'work');
const host = path.join(buildDir, 'libexec', 'tandrel', 'render-host');

// plug-in, --export, the item render-host writes in its output folder (from the source "source.png")
const exportsTable = [
  ['macos iconset', 'QVDesktopRenderer', 'iconset', 'source.iconset'],
  ['macos icns', 'QVDesktopRenderer', 'icns', 'source.icns'],
  ['iphone', 'QVMobileRenderer', 'iphone', 'source-iphone'],
  ['ipad', 'QVMobileRenderer', 'ipad', 'source-ipad'],
  ['universal', 'QVMobileRenderer', 'universal', 'source-universal'],
  ['watch', 'QVWatchRenderer', 'watch', 'source-watch'],
  ['webclip', 'QVWebRenderer', 'webclip', 'source-webclip'],
  ['favicon', 'QVWebRenderer', 'favicon', 'source-favicon'],
].filter(([name, , kind]) => only.length === 0 || only.includes(name) || only.includes(kind));

const isPng = (b) => b.length >= 26 && b.readUInt32BE(0) === 0x89504e47;
// PNG colour types 4 and 6 carry alpha.
const pngInfo = (b) => ({ size: b.readUInt32BE(16), alpha: (b[25] & 4) !== 0 });

function icnsChunks(b) {
  const chunks = [];
  for (let at = 8; at + 8 <= b.length;) {
    const type = b.toString('latin1', at, at + 4), length = b.readUInt32BE(at + 4);
    const body = b.subarray(at + 8, at + length);
    chunks.push(isPng(body) ? { type, size: pngInfo(body).size } : { type, raw: body.toString('base64') });
    at += length;
  }
  return chunks;
}

function icoEntries(b) {
  const entries = [];
  for (let i = 0; i < b.readUInt16LE(4); ++i) {
    const r = 6 + 16 * i;
    const offset = b.readUInt32LE(r + 12);
    entries.push({ size: b[r] || 256, png: isPng(b.subarray(offset, offset + 26)) });
  }
  return entries;
}

// What render-host wrote at `item` (a file or a folder), as the peer's manifest.
function manifestOf(item) {
  const files = fs.statSync(item).isDirectory()
    ? fs.readdirSync(item, { recursive: true }).map(String).filter((f) => fs.statSync(path.join(item, f)).isFile())
    : [''];
  return files.map((rel) => {
    const bytes = fs.readFileSync(rel ? path.join(item, rel) : item);
    const name = rel || path.basename(item);
    if (isPng(bytes)) return { path: name, kind: 'png', ...pngInfo(bytes) };
    if (name.endsWith('.icns')) return { path: name, kind: 'icns', chunks: icnsChunks(bytes) };
    if (name.endsWith('.ico')) return { path: name, kind: 'ico', entries: icoEntries(bytes) };
    return { path: name, kind: 'copy', raw: bytes.toString('base64') };
  });
}

function bytesOf(item) {
  if (!fs.existsSync(item)) return 0;
  if (!fs.statSync(item).isDirectory()) return fs.statSync(item).size;
  return fs.readdirSync(item).reduce((sum, f) => sum + bytesOf(path.join(item, f)), 0);
}

function run(argv) {
  const start = process.hrtime.bigint();
  const result = spawnSync(argv[0], argv.slice(1), { encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, ok: result.status === 0, stderr: result.stderr || String(result.error || '') };
}

async function main() {
  if (!fs.existsSync(host)) throw new Error(`no ${host}: build first (scripts/build)`);
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const source = path.join(work, 'source.png');
  await makeSource(sharp, source);

  // The commands of each export, after a first run that shows whether the plug-in is there and
  // what it writes.
  const rows = [];
  for (const [name, plugin, kind, item] of exportsTable) {
    const hostOut = path.join(work, `host-${kind}`);
    const hostArgv = [host, '--plugin', plugin, '--image', source, '--export', kind, '--out', hostOut];
    fs.rmSync(hostOut, { recursive: true, force: true });
    const first = run(hostArgv);
    if (!first.ok) {
      console.log(`  ${name}: skipped, render-host failed: ${first.stderr.trim().split('\n').pop()}`);
      continue;
    }
    const manifest = path.join(work, `manifest-${kind}.json`);
    fs.writeFileSync(manifest, JSON.stringify(manifestOf(path.join(hostOut, item))));
    const sharpOut = path.join(work, `sharp-${kind}`);
    const commands = [
      { who: 'render-host', out: hostOut, argv: hostArgv, bytes: path.join(hostOut, item) },
      { who: 'sharp', out: sharpOut, argv: [process.execPath, path.join(here, 'sharp-peer.js'), source, manifest, sharpOut],
        bytes: sharpOut },
    ];
    if (plugin === 'QVWebRenderer') {
      const favOut = path.join(work, `favicons-${kind}`);
      commands.push({ who: 'favicons', out: favOut, argv: [process.execPath, path.join(here, 'favicons-peer.js'), source, kind, favOut],
                      bytes: favOut });
    }
    rows.push({ name, commands, times: commands.map(() => []) });
  }

  for (let round = 0; round < runs; ++round) {
    for (const row of rows) {
      row.commands.forEach((command, i) => {
        fs.rmSync(command.out, { recursive: true, force: true });
        const result = run(command.argv);
        if (!result.ok) throw new Error(`${row.name}, ${command.who} failed: ${result.stderr}`);
        row.times[i].push(result.ms);
      });
    }
  }

  console.log(`Exports of a 1024 x 1024 RGBA source, whole process wall time, median of ${runs}:`);
  console.log('  export          render-host    sharp  speed-up   favicons  speed-up   bytes (host / sharp)');
  let met = rows.length > 0;
  for (const row of rows) {
    const [host, peer, fav] = row.times.map(median);
    const speedup = peer / host;
    const hostBytes = bytesOf(row.commands[0].bytes), peerBytes = bytesOf(row.commands[1].bytes);
    const sizeRatio = hostBytes / peerBytes;
    let line = `  ${row.name.padEnd(15)} ${host.toFixed(0).padStart(8)} ms ${peer.toFixed(0).padStart(5)} ms ${speedup.toFixed(2).padStart(7)}x`;
    met = met && speedup >= 3 && sizeRatio <= 1.10;
    if (fav !== undefined) {
      line += ` ${fav.toFixed(0).padStart(7)} ms ${(fav / host).toFixed(2).padStart(7)}x`;
      met = met && fav / host >= 3;
    } else {
      line += '                    ';
    }
    line += `   ${hostBytes} / ${peerBytes} (${sizeRatio >= 1 ? '+' : ''}${(100 * (sizeRatio - 1)).toFixed(1)} %)`;
    console.log(line);
  }
  console.log('  targets: each speed-up at least 3x, bytes at most +10 % over sharp');
  console.log(met ? 'targets met' : 'targets missed');
}

main().catch((error) => { console.error(error.message || error); process.exit(1); });

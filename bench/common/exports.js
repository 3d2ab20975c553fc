// The engine of the export benchmarks (bench/all-exports, bench/macos-export): render-host's
// exports against every peer that makes the same files, whole-process wall time, at 4, 8 and
// all cores (taskset), one interleaved run for each core count; the PNG bytes of each set
// against sharp with adaptive filtering at level 6; and the floor: a process that only decodes
// the source plus one that only encodes the rendered files.
//
// Each export's file set is read off render-host's own output (a first, untimed run): every
// file's name, pixel size and form (PNG with or without alpha, icns chunks, ico entries; other
// files such as Contents.json are copied) and the colour space of its pixels (the ICC profile a
// PNG carries, which each peer converts the source's pixels to and attaches), so every peer
// makes what the exporter makes and the bytes are compared on the same pixels.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const crypto = require('crypto');
const zlib = require('zlib');
const { makeSource, median } = require('./source.js');

const here = __dirname;

const isPng = (b) => b.length >= 26 && b.readUInt32BE(0) === 0x89504e47;
// PNG colour types 4 and 6 carry alpha.
const pngInfo = (b) => ({ size: b.readUInt32BE(16), alpha: (b[25] & 4) !== 0 });

// The ICC profile of a PNG (its iCCP chunk: a name, a NUL, the method byte, the deflated
// profile), or null for one that has none (an sRGB chunk or nothing: sRGB).
function pngProfile(b) {
  for (let at = 8; at + 12 <= b.length;) {
    const length = b.readUInt32BE(at), type = b.toString('latin1', at + 4, at + 8);
    if (type === 'iCCP') {
      const body = b.subarray(at + 8, at + 8 + length);
      return zlib.inflateSync(body.subarray(body.indexOf(0) + 2));
    }
    if (type === 'IDAT') return null;
    at += 12 + length;
  }
  return null;
}

// Where the profile is kept for the peers: one file per distinct profile in `dir`.
function profileFile(profile, dir) {
  const file = path.join(dir, `profile-${crypto.createHash('sha256').update(profile).digest('hex').slice(0, 16)}.icc`);
  if (!fs.existsSync(file)) fs.writeFileSync(file, profile);
  return file;
}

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

// What render-host wrote at `item` (a file or a folder), as the peers' manifest; the profiles
// of its PNGs go into `profiles` (a folder).
function manifestOf(item, profiles) {
  const files = fs.statSync(item).isDirectory()
    ? fs.readdirSync(item, { recursive: true }).map(String).filter((f) => fs.statSync(path.join(item, f)).isFile())
    : [''];
  return files.map((rel) => {
    const bytes = fs.readFileSync(rel ? path.join(item, rel) : item);
    const name = rel || path.basename(item);
    if (isPng(bytes)) {
      const profile = pngProfile(bytes);
      return { path: name, kind: 'png', ...pngInfo(bytes), ...(profile ? { icc: profileFile(profile, profiles) } : {}) };
    }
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

// The manifest as lines the shell peer reads: "png SIZE ALPHA PATH [PROFILE]", "icns PATH SIZE...",
// "ico PATH SIZE:PNG...", "copy PATH FILE" (the file holding the bytes to copy).
function vipsJobs(manifest, staticDir) {
  return manifest.map((item, i) => {
    if (item.kind === 'png') return `png ${item.size} ${item.alpha ? 1 : 0} ${item.path}${item.icc ? ` ${item.icc}` : ''}`;
    if (item.kind === 'icns') {
      const sizes = [...new Set(item.chunks.filter((c) => c.size).map((c) => c.size))];
      return `icns ${item.path} ${sizes.join(' ')}`;
    }
    if (item.kind === 'ico') return `ico ${item.path} ${item.entries.map((e) => `${e.size}:${e.png ? 1 : 0}`).join(' ')}`;
    const file = path.join(staticDir, `copy-${i}`);
    fs.writeFileSync(file, Buffer.from(item.raw, 'base64'));
    return `copy ${item.path} ${file}`;
  }).join('\n') + '\n';
}

// An empty output folder for the next run (some peers write only into a folder that exists).
function fresh(folder) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
}

function run(argv, env) {
  const start = process.hrtime.bigint();
  const result = spawnSync(argv[0], argv.slice(1), { encoding: 'utf8', env: { ...process.env, ...env } });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, ok: result.status === 0, stdout: result.stdout || '', stderr: result.stderr || String(result.error || '') };
}

// 4, 8 and every core this machine has (only those it has).
function coreCounts() {
  const all = os.cpus().length;
  return [...new Set([4, 8, all].filter((n) => n <= all))];
}

const pinned = (argv, cores) => ['taskset', '-c', `0-${cores - 1}`, ...argv];

// The peers that make the same files as an export with manifest `manifest`.
function peersFor(manifest, context) {
  const { source, work, kind, peers, plugin } = context;
  const file = (name) => path.join(work, name);
  const manifestFile = file(`manifest-${kind}.json`);
  const jobsFile = file(`vips-jobs-${kind}.txt`);
  fs.mkdirSync(file(`static-${kind}`), { recursive: true });
  fs.writeFileSync(jobsFile, vipsJobs(manifest, file(`static-${kind}`)));
  const node = process.execPath;
  const sharpPeer = path.join(here, 'sharp-peer.js');
  const notes = [];
  const list = [
    { who: 'sharp', out: file(`sharp-${kind}`), env: (cores) => ({ UV_THREADPOOL_SIZE: String(cores) }),
      argv: [node, sharpPeer, peers, source, manifestFile, file(`sharp-${kind}`)] },
    { who: 'vipsthumbnail', out: file(`vips-${kind}`),
      argv: [path.join(here, 'vips-peer'), source, jobsFile, file(`vips-${kind}`)] },
    { who: 'pillow', out: file(`pillow-${kind}`),
      argv: ['/usr/bin/python3', path.join(here, 'pillow-peer.py'), source, manifestFile, file(`pillow-${kind}`)] },
  ];
  const icns = manifest.find((item) => item.kind === 'icns');
  if (icns) {
    list.push({ who: 'icon-gen', out: file(`icon-gen-${kind}`),
      argv: [path.join(peers, '.bin', 'icon-gen'), '-i', source, '-o', file(`icon-gen-${kind}`), '--icns'] });
    list.push({ who: 'png2icons', out: file(`png2icons-${kind}`),
      argv: [path.join(peers, '.bin', 'png2icons'), source, path.join(file(`png2icons-${kind}`), 'source'), '-icns'] });
  }
  // The favicons package writes sRGB pixels whatever it is given: it makes the same files only
  // where the export's are sRGB too.
  if (plugin === 'QVWebRenderer') {
    if (manifest.some((item) => item.icc)) {
      notes.push('favicons left out: it cannot write pixels in the files\' colour profile');
    } else {
      list.push({ who: 'favicons', out: file(`favicons-${kind}`),
        argv: [node, path.join(here, 'favicons-peer.js'), peers, source, kind, file(`favicons-${kind}`)] });
    }
  }
  return { list, manifestFile, notes };
}

// rows: [name, plug-in, --export, the item render-host writes (from the source "source.png")].
// options: { peers: node_modules folder, work: scratch folder, runs, timing: parse --timing }.
async function benchmark(title, rows, options) {
  const { peers, work, runs, buildDir } = options;
  const host = path.join(buildDir, 'libexec', 'tandrel', 'render-host');
  const decodeFloor = path.join(buildDir, 'bench', 'decode-floor');
  const encodeFloor = path.join(buildDir, 'bench', 'encode-floor');
  for (const tool of [host, decodeFloor, encodeFloor]) {
    if (!fs.existsSync(tool)) throw new Error(`no ${tool}: build first (scripts/build)`);
  }
  const sharp = require(path.join(peers, 'sharp'));
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const source = path.join(work, 'source.png');
  await makeSource(sharp, source);

  // The commands of each export, after a first run that shows whether the plug-in is there and
  // what it writes; each peer runs once untimed too, and one that fails is left out.
  const table = [];
  for (const [name, plugin, kind, item] of rows) {
    const hostOut = path.join(work, `host-${kind}`);
    const hostArgv = [host, '--plugin', plugin, '--image', source, '--export', kind, '--out', hostOut];
    if (options.timing) hostArgv.push('--timing');
    fresh(hostOut);
    const first = run(hostArgv);
    if (!first.ok) {
      console.log(`  ${name}: skipped, render-host failed: ${first.stderr.trim().split('\n').pop()}`);
      continue;
    }
    const manifest = manifestOf(path.join(hostOut, item), work);
    const { list, manifestFile, notes } = peersFor(manifest, { source, work, kind, peers, plugin });
    for (const note of notes) console.log(`  ${name}: ${note}`);
    fs.writeFileSync(manifestFile, JSON.stringify(manifest));
    const commands = [{ who: 'render-host', out: hostOut, argv: hostArgv, bytes: path.join(hostOut, item) }];
    for (const peer of list) {
      fresh(peer.out);
      const trial = run(peer.argv, peer.env ? peer.env(os.cpus().length) : {});
      if (trial.ok) commands.push(peer);
      else console.log(`  ${name}: ${peer.who} left out, it failed: ${trial.stderr.trim().split('\n').pop()}`);
    }
    // The bytes to beat: sharp's output with adaptive filtering at level 6 (untimed).
    const reference = path.join(work, `sharp6-${kind}`);
    const made = run([process.execPath, path.join(here, 'sharp-peer.js'), peers, source, manifestFile, reference, '--adaptive']);
    if (!made.ok) throw new Error(`sharp (adaptive, level 6) failed for ${name}: ${made.stderr}`);
    table.push({ name, kind, commands, hostBytes: bytesOf(path.join(hostOut, item)), referenceBytes: bytesOf(reference),
                 times: new Map(), renders: new Map() });
  }
  if (table.length === 0) throw new Error('no export could run');

  // The floor: the decode of the source, and the encode of the 1024-pixel icon set's files
  // (render-host's own pictures, so the encode is of exactly what the export writes).
  const floorRow = table.find((row) => row.kind === 'iconset');
  let floor = null;
  if (floorRow) {
    const raw = path.join(work, 'floor-raw');
    const pngs = fs.readdirSync(path.join(work, 'host-iconset', 'source.iconset')).map((f) => path.join(work, 'host-iconset', 'source.iconset', f));
    const prepared = run([encodeFloor, '--prepare', raw, ...pngs]);
    if (!prepared.ok) throw new Error(`encode-floor --prepare failed: ${prepared.stderr}`);
    // Two processes start where an export starts one: an empty process is taken off their sum.
    floor = { decode: { argv: [decodeFloor, source] }, encode: { argv: [encodeFloor, raw, path.join(work, 'floor-out')], out: path.join(work, 'floor-out') },
              empty: { argv: ['/bin/true'] }, times: new Map() };
  }

  const cores = coreCounts();
  for (const n of cores) {
    for (const row of table) row.commands.forEach((c) => row.times.set(`${n}/${c.who}`, []));
    for (const row of table) row.renders.set(n, []);
    if (floor) floor.times.set(n, { decode: [], encode: [], empty: [] });
    for (let round = 0; round < runs; ++round) {
      for (const row of table) {
        for (const command of row.commands) {
          fresh(command.out);
          const result = run(pinned(command.argv, n), command.env ? command.env(n) : {});
          if (!result.ok) throw new Error(`${row.name}, ${command.who} failed on ${n} cores: ${result.stderr}`);
          row.times.get(`${n}/${command.who}`).push(result.ms);
          const timing = command.who === 'render-host' && /start to delivery \d+ of \d+: (\d+) ms/.exec(result.stderr);
          if (timing) row.renders.get(n).push(Number(timing[1]));
        }
      }
      if (floor) {
        for (const part of ['decode', 'encode', 'empty']) {
          if (floor[part].out) fresh(floor[part].out);
          const result = run(pinned(floor[part].argv, n));
          if (!result.ok) throw new Error(`the ${part} floor failed: ${result.stderr}`);
          floor.times.get(n)[part].push(result.ms);
        }
      }
    }
  }

  // The report.
  let met = true;
  const ms = (v) => `${v.toFixed(0)} ms`;
  console.log(`${title}, 1024 x 1024 RGBA source, whole process wall time, median of ${runs}, one interleaved run per core count:`);
  for (const n of cores) {
    console.log(`\n  on ${n} cores (taskset -c 0-${n - 1}):`);
    console.log(`  ${'export'.padEnd(15)} ${'render-host'.padStart(11)}   ${'fastest peer'.padEnd(24)} speed-up   other peers`);
    for (const row of table) {
      const t = (who) => median(row.times.get(`${n}/${who}`));
      const hostMs = t('render-host');
      const peerNames = row.commands.slice(1).map((c) => c.who);
      const fastest = peerNames.reduce((a, b) => (t(a) <= t(b) ? a : b));
      const speedup = t(fastest) / hostMs;
      met = met && speedup >= 3;
      const others = peerNames.filter((p) => p !== fastest).map((p) => `${p} ${t(p).toFixed(0)}`).join(', ');
      console.log(`  ${row.name.padEnd(15)} ${ms(hostMs).padStart(11)}   ${`${fastest} ${ms(t(fastest))}`.padEnd(24)} ${speedup.toFixed(2).padStart(6)}x   ${others}`);
    }
    if (floor) {
      const part = (name) => median(floor.times.get(n)[name]);
      const floorMs = part('decode') + part('encode') - part('empty');
      const hostMs = median(floorRow.times.get(`${n}/render-host`));
      const ratio = hostMs / floorMs;
      met = met && ratio <= 1.5;
      console.log(`  floor: decode-only ${part('decode').toFixed(1)} + encode-only ${part('encode').toFixed(1)} ` +
                  `- empty process ${part('empty').toFixed(1)} = ${ms(floorMs)}; ` +
                  `${floorRow.name} is ${ratio.toFixed(2)}x the floor (target at most 1.5x)`);
    }
    if (options.timing) {
      const renders = table.map((row) => `${row.name} ${median(row.renders.get(n))} ms`).join(', ');
      console.log(`  start operation to the last delivery (render-host): ${renders} (target under 60 ms)`);
    }
  }
  console.log('\n  PNG bytes of each set, render-host against sharp with adaptive filtering at level 6:');
  for (const row of table) {
    const ratio = row.hostBytes / row.referenceBytes;
    met = met && ratio <= 1;
    console.log(`  ${row.name.padEnd(15)} ${String(row.hostBytes).padStart(8)} / ${String(row.referenceBytes).padStart(8)} ` +
                `(${ratio >= 1 ? '+' : ''}${(100 * (ratio - 1)).toFixed(1)} %)`);
  }
  console.log('  targets: every speed-up at least 3x, the icon set at most 1.5x the floor, no set larger than sharp\'s');
  console.log(met ? 'targets met' : 'targets missed');
}

module.exports = { benchmark };

// The macOS export benchmark: whole-process wall time of render-host's icon-set and icns exports
// against peer tools, in one run, interleaved, median of RUNS; and the PNG bytes of render-host's
// icon set against sharp's. Run through ./run, which installs the peers.
//   node bench.js BUILD_DIR [RUNS]
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const here = __dirname;
const buildDir = path.resolve(process.argv[2] || path.join(here, '..', '..', 'build'));
const runs = Number(process.argv[3] || 5);
const peers = path.join(here, 'peers', 'node_modules');
const sharp = require(path.join(peers, 'sharp'));
const { makeSource, median } = require(path.join(__dirname, '..', 'common', 'source.js'));
const work = path.join(here, 'work');
const host = path.join(buildDir, 'libexec', 'tandrel', 'render-host');

function folderBytes(folder) {
  return fs.readdirSync(folder).filter((f) => f.endsWith('.png'))
    .reduce((sum, f) => sum + fs.statSync(path.join(folder, f)).size, 0);
}

async function main() {
  if (!fs.existsSync(host)) throw new Error(`no ${host}: build first (scripts/build)`);
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const source = path.join(work, 'source.png');
  await makeSource(sharp, source);

  const out = (name) => path.join(work, name);
  const commands = [
    { name: 'render-host iconset', host: true, out: out('host-iconset'),
      argv: [host, '--plugin', 'QVDesktopRenderer', '--image', source, '--export', 'iconset', '--out', out('host-iconset'), '--timing'] },
    { name: 'render-host icns', host: true, out: out('host-icns'),
      argv: [host, '--plugin', 'QVDesktopRenderer', '--image', source, '--export', 'icns', '--out', out('host-icns'), '--timing'] },
    { name: 'sharp (ten PNGs)', out: out('sharp'),
      argv: [process.execPath, path.join(here, 'sharp-iconset.js'), source, path.join(out('sharp'), 'source.iconset')] },
    { name: 'icon-gen --icns', out: out('icon-gen'),
      argv: [path.join(peers, '.bin', 'icon-gen'), '-i', source, '-o', out('icon-gen'), '--icns'] },
    { name: 'png2icons -icns', out: out('png2icons'),
      argv: [path.join(peers, '.bin', 'png2icons'), source, path.join(out('png2icons'), 'source'), '-icns'] },
  ];
  const times = new Map(commands.map((c) => [c.name, []]));
  const renders = [];
  for (let round = 0; round < runs; ++round) {
    for (const command of commands) {
      fs.rmSync(command.out, { recursive: true, force: true });
      fs.mkdirSync(command.out, { recursive: true });
      const start = process.hrtime.bigint();
      const result = spawnSync(command.argv[0], command.argv.slice(1), { encoding: 'utf8' });
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      if (result.status !== 0) {
        throw new Error(`${command.name} failed (${result.status}): ${result.stderr || result.error}`);
      }
      times.get(command.name).push(ms);
      const timing = command.host && /start to delivery 10 of 10: (\d+) ms/.exec(result.stderr);
      if (timing) renders.push(Number(timing[1]));
    }
  }

  const medians = new Map([...times].map(([name, list]) => [name, median(list)]));
  console.log(`macOS export, 1024 x 1024 RGBA source, whole process wall time, median of ${runs}:`);
  for (const [name, ms] of medians) console.log(`  ${name.padEnd(22)} ${ms.toFixed(0).padStart(6)} ms`);
  const peerNames = commands.filter((c) => !c.host).map((c) => c.name);
  const fastest = peerNames.reduce((a, b) => (medians.get(a) <= medians.get(b) ? a : b));
  let met = true;
  for (const name of ['render-host iconset', 'render-host icns']) {
    const ratio = medians.get(fastest) / medians.get(name);
    met = met && ratio >= 3;
    console.log(`  ${name} is ${ratio.toFixed(2)}x faster than the fastest peer (${fastest}); target 3x`);
  }
  const ours = folderBytes(path.join(out('host-iconset'), 'source.iconset'));
  const theirs = folderBytes(path.join(out('sharp'), 'source.iconset'));
  const sizeRatio = ours / theirs;
  met = met && sizeRatio <= 1.10;
  console.log(`  icon-set PNG bytes: render-host ${ours}, sharp ${theirs}: ${(100 * (sizeRatio - 1)).toFixed(1)} % ` +
              `(target at most +10 %)`);
  console.log(`  start operation to the tenth delivery (render-host): median ${median(renders)} ms (target < 60 ms)`);
  console.log(met ? 'targets met' : 'targets missed');
}

main().catch((error) => { console.error(error.message || error); process.exit(1); });

// What the export benchmarks share: the source picture they all start from, and the median.
'use strict';

// The source: a 1024 x 1024 RGBA icon with transparent corners, a diagonal gradient body, a soft
// disc and a hard bar, so every file has smooth areas, edges and transparency.
function makeSource(sharp, file) {
  const side = 1024;
  const px = Buffer.alloc(side * side * 4);
  for (let y = 0; y < side; ++y) {
    for (let x = 0; x < side; ++x) {
      const i = (y * side + x) * 4;
      const inset = 40, radius = 200;
      const cx = Math.min(Math.max(x, inset + radius), side - inset - radius);
      const cy = Math.min(Math.max(y, inset + radius), side - inset - radius);
      const d = Math.hypot(x - cx, y - cy);
      const alpha = Math.max(0, Math.min(1, radius - d + 0.5));
      const t = (x + y) / (2 * side);
      let r = 30 + 220 * t, g = 120 - 60 * t, b = 250 - 130 * t;
      const disc = Math.hypot(x - 512, y - 470) / 300;
      if (disc < 1) {
        const k = 0.9 * (1 - disc * disc);
        r += (255 - r) * k; g += (240 - g) * k; b += (200 - b) * k;
      }
      if (y >= 808 && y < 832 && x >= 200 && x < 824) { r = 20; g = 20; b = 40; }
      px[i] = Math.round(r); px[i + 1] = Math.round(g); px[i + 2] = Math.round(b);
      px[i + 3] = Math.round(255 * alpha);
    }
  }
  return sharp(px, { raw: { width: side, height: side, channels: 4 } }).png().toFile(file);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

module.exports = { makeSource, median };

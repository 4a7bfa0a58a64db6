// Figures of the browser version, printed, never asserted: frame interval and frame cost over the recorded runs, download size.
//
// Usage: node web/test/figures.js <built site folder>
// Frame interval: the page on its real clock, the three recorded runs played
// by the driver; the time between two frames shown in level play, median and
// 99th percentile per level. Frame cost: the time from the game's waking to
// its frame shown on the canvas (the level frame's work and its flip); the
// desktop's counterpart is build/bench/frame_work.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// Records, for every frame of level play, its interval from the frame before
// and the game's own work in it.
function recordFrames() {
  const d = window.zarvellDriver;
  d.intervals = {1: [], 2: [], 3: []};
  d.costs = {1: [], 2: [], 3: []};
  let last = null;
  d.onShown = (mode, prevMode) => {
    const now = performance.now();
    if (prevMode === 0 && mode === 0 && d.level >= 1) {
      if (last !== null) d.intervals[d.level].push(now - last);
      d.costs[d.level].push(now - Module.zarvell.awake);
    }
    last = mode === 0 ? now : null;
  };
}

async function main() {
  const {data} = replayData(false);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(installDriver, data);
    await page.goto(url);
    await page.waitForFunction('window.Module && Module.zarvell && Module.zarvell.presents >= 3', {timeout: 60000});
    await page.evaluate(recordFrames);
    await page.keyboard.down('Enter');
    await page.waitForFunction('Module.HEAP32[Module._mode >> 2] !== 2', {timeout: 60000});
    await page.keyboard.up('Enter');
    await page.waitForFunction('zarvellDriver.ended', {timeout: 600000, polling: 500});
    const d = await page.evaluate(() => ({intervals: zarvellDriver.intervals, costs: zarvellDriver.costs,
                                          frames: zarvellDriver.frames}));
    console.log('Browser (Chromium ' + (await browser.version()).replace(/^[^/]*\//, '') + ', headless), real clock:');
    for (const n of [1, 2, 3]) {
      const iv = d.intervals[n], cost = d.costs[n];
      console.log(`  level ${n}: ${d.frames[n]} frames; interval median ${percentile(iv, 0.5).toFixed(1)} ms, ` +
                  `p99 ${percentile(iv, 0.99).toFixed(1)} ms; frame cost median ${percentile(cost, 0.5).toFixed(2)} ms, ` +
                  `p99 ${percentile(cost, 0.99).toFixed(2)} ms`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }

  console.log('Download (what a visitor fetches):');
  let raw = 0, packed = 0;
  for (const name of ['index.html', 'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data', 'icon.png']) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, {level: 6}).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${name.padEnd(14)} ${String(bytes.length).padStart(9)} bytes, gzip -6 ${String(gz).padStart(9)}`);
  }
  console.log(`  ${'total'.padEnd(14)} ${String(raw).padStart(9)} bytes, gzip -6 ${String(packed).padStart(9)}`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

// Figures of the browser version, printed, never asserted: a level frame's cost in the page beside the desktop's, the frame interval at full speed and with the processor slowed four times, the load, the download.
//
// Usage: node web/test/figures.js [built site folder] [rounds]     (FIGURES_TRACE=1: what it waits for)
// Each round plays level one's recorded run on the page's real clock, once
// at full speed and once with Chromium's processor slowed four times (as a
// mid-range phone), and runs the desktop's counterpart, build/bench/frame_work
// (or the program ZARVELL2_FRAME_WORK names), between them, so that the page
// and the desktop are measured side by side on a machine whose load changes.
// Frame cost: in the page the time from the game's waking to its frame shown
// on the canvas (the level frame's work and its flip); on the desktop level
// play and its flip. Frame interval: the time between two frames shown in
// level play. Medians and 99th percentiles over the whole level.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const rounds = Number(process.argv[3] || 3);
const frameWork = process.env.ZARVELL2_FRAME_WORK || path.join(root, 'build', 'bench', 'frame_work');

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}
const median = values => percentile(values, 0.5);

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

// Waits in small steps from here, not in one long call into the page, which
// would outlast the connection's own time limit on a slow run.
async function until(page, expression, seconds) {
  if (process.env.FIGURES_TRACE) console.error("waiting for " + expression);
  for (let waited = 0; waited < seconds * 1000; waited += 250) {
    if (await page.evaluate(expression)) return;
    if (process.env.FIGURES_TRACE && waited % 10000 === 0)
      console.error(await page.evaluate('window.zarvellDriver && Module.zarvell && JSON.stringify({level: zarvellDriver.level, ' +
                                        'frame: zarvellDriver.frame, shown: Module.zarvell.presents, ' +
                                        'mode: Module.HEAP32[Module._mode >> 2], focus: document.hasFocus()})'));
    await new Promise(resolve => setTimeout(resolve, 250));
  }
  throw new Error(`not within ${seconds} s: ${expression}`);
}

// Level one's recorded run in a fresh page, its processor slowed `slowdown` times.
// The page is loaded afresh for each run, in the one tab the browser has: a
// tab opened or closed beside it could take its focus, and without the focus
// the game waits in its pause.
async function playLevelOne(page, cdp, url, recorded, slowdown) {
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await page.goto(url);
  await until(page, 'window.Module && Module.zarvell && Module.zarvell.presents >= 3', 120);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  await page.evaluate(recordFrames);
  await page.keyboard.down('Enter');
  await until(page, 'Module.HEAP32[Module._mode >> 2] !== 2', 60);
  await page.keyboard.up('Enter');
  // On the real clock a frame that comes too late is caught up by the game,
  // as on the desktop, and the recorded keys then fall on other frames: the
  // run leaves the recording and need not end. The figures stop at the
  // recording's length either way.
  await until(page, `zarvellDriver.frames[1] !== undefined || zarvellDriver.frame >= ${recorded}`, 600);
  const d = await page.evaluate(() => ({intervals: zarvellDriver.intervals[1], costs: zarvellDriver.costs[1],
                                        frames: zarvellDriver.frames[1]}));
  if (d.frames === undefined) d.frames = `${recorded} (then left the recording: a late frame caught up)`;
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  return {frames: d.frames, cost: median(d.costs), costP99: percentile(d.costs, 0.99),
          interval: median(d.intervals), intervalP99: percentile(d.intervals, 0.99)};
}

// The desktop's level one: frame_work's first line.
function nativeLevelOne() {
  const run = childProcess.spawnSync(frameWork, [], {cwd: root, encoding: 'utf8'});
  if (run.error || run.status !== 0) throw new Error(`${frameWork}: ${run.error ? run.error.message : run.stderr}`);
  const m = /^level 1: (\d+) frames; frame cost median ([\d.]+) ms, p99 ([\d.]+) ms/m.exec(run.stdout);
  if (!m) throw new Error(`${frameWork}: unexpected output\n${run.stdout}`);
  return {frames: Number(m[1]), cost: Number(m[2]), costP99: Number(m[3])};
}

// From the page's opening to its first title frame.
async function loadTime(page, url) {
  const start = Date.now();
  await page.goto(url);
  await until(page, 'window.Module && Module.zarvell && Module.zarvell.presents >= 1', 120);
  return Date.now() - start;
}

const ms = (value, digits = 2) => value.toFixed(digits).padStart(6) + ' ms';

async function main() {
  const {data} = replayData(false);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  const ratios = [], p99s = {1: [], 4: []};
  try {
    console.log('Chromium ' + (await browser.version()).replace(/^[^/]*\//, '') + ' headless; load average ' +
                os.loadavg().map(l => l.toFixed(1)).join(' '));
    const [page] = await browser.pages();
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: true});
    await page.evaluateOnNewDocument(installDriver, data);
    const first = await loadTime(page, url), again = await loadTime(page, url);
    console.log(`Load to the first title frame: first visit ${first} ms, second visit ${again} ms`);
    console.log('Level one, frame cost median (p99) and frame interval median (p99):');
    for (let round = 1; round <= rounds; round++) {
      const full = await playLevelOne(page, cdp, url, data.keys[1].length, 1);
      const native = nativeLevelOne();
      const ratio = full.cost / native.cost;
      ratios.push(ratio);
      p99s[1].push(full.intervalP99);
      console.log(`  round ${round}: desktop cost ${ms(native.cost)} (${ms(native.costP99)}); ` +
                  `page cost ${ms(full.cost)} (${ms(full.costP99)}), ${ratio.toFixed(2)}x the desktop; ` +
                  `interval ${ms(full.interval, 1)} (${ms(full.intervalP99, 1)}); frames ${full.frames} ` +
                  `(desktop ${native.frames})`);
      const slow = await playLevelOne(page, cdp, url, data.keys[1].length, 4);
      p99s[4].push(slow.intervalP99);
      console.log(`           page slowed 4x: cost ${ms(slow.cost)} (${ms(slow.costP99)}); ` +
                  `interval ${ms(slow.interval, 1)} (${ms(slow.intervalP99, 1)}); frames ${slow.frames}`);
    }
    console.log(`Over ${rounds} rounds: page/desktop frame cost ${median(ratios).toFixed(2)}x (median; ` +
                `${Math.min(...ratios).toFixed(2)}-${Math.max(...ratios).toFixed(2)}x); frame interval p99 ` +
                `${median(p99s[1]).toFixed(1)} ms at full speed, ${median(p99s[4]).toFixed(1)} ms slowed 4x (median)`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }

  console.log('Download (what a visitor fetches):');
  let raw = 0, packed = 0;
  for (const name of fs.readdirSync(site).filter(name => fs.statSync(path.join(site, name)).isFile()).sort()) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, {level: 6}).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${name.padEnd(16)} ${String(bytes.length).padStart(9)} bytes, gzip -6 ${String(gz).padStart(9)}`);
  }
  console.log(`  ${'total'.padEnd(16)} ${String(raw).padStart(9)} bytes, gzip -6 ${String(packed).padStart(9)}`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

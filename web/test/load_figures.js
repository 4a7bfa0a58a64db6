// Figures of the browser version's download, printed, never asserted: each file's size and gzip size, and the load to the first title frame on a first visit and from the cache.
//
// Usage: node web/test/load_figures.js <built site folder>
// The load is timed from the start of the navigation to the first frame the
// game shows (the title), on the page's real clock, in a fresh browser
// context: the first visit fetches every file from the local server, the
// second (a reload) takes them from the service worker's cache.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve, chromiumArgs, CHROMIUM} = require('./replay');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const FILES = ['index.html', 'controls.js', 'manifest.webmanifest', 'sw.js', 'icon.png', 'icon-192.png', 'icon-512.png',
               'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data'];
const RUNS = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function main() {
  let bytes = 0, gzipped = 0;
  console.log('file                  bytes     gzip -6');
  for (const f of FILES) {
    const data = fs.readFileSync(path.join(site, f));
    const z = zlib.gzipSync(data, {level: 6}).length;
    bytes += data.length;
    gzipped += z;
    console.log(`${f.padEnd(20)} ${String(data.length).padStart(9)} ${String(z).padStart(9)}`);
  }
  console.log(`${'total'.padEnd(20)} ${String(bytes).padStart(9)} ${String(gzipped).padStart(9)}`);

  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  const first = [], cached = [];
  const firstFrame = page => page.waitForFunction(
    () => window.Module && Module.zarvell && Module.zarvell.presents >= 1, {timeout: 60000, polling: 'raf'})
    .then(() => page.evaluate(() => performance.now()));
  try {
    for (let run = 0; run < RUNS; run++) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(url, {waitUntil: 'domcontentloaded'});
      first.push(await firstFrame(page));
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 60000});
      await page.reload({waitUntil: 'domcontentloaded'});
      cached.push(await firstFrame(page));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  const ms = v => v.map(x => x.toFixed(0)).join(' ');
  console.log(`load to the first title frame, first visit: median ${median(first).toFixed(0)} ms (${ms(first)})`);
  console.log(`load to the first title frame, from the cache: median ${median(cached).toFixed(0)} ms (${ms(cached)})`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

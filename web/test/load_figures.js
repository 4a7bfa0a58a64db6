// Figures of the browser version's download, printed, never asserted: each file's size and gzip size, and the load to the first title frame on a first visit and from the cache.
//
// Usage: node web/test/load_figures.js [--slow-4g] <built site folder>...
// The load is timed from the start of the navigation to the first frame the
// game shows (the title), on the page's real clock, in a fresh browser
// context: the first visit fetches every file from the local server, the
// second (a reload) takes them from the service worker's cache.
//
// Several sites (a build before a change and one after) are measured in one
// run, side by side: each round loads each site in turn, so that a machine
// busy for a while slows them alike. With --slow-4g every site is measured
// again with the page's network throttled as Chromium's "Slow 4G" (1.44
// Mbit/s down, 562.5 ms round trip). The local server sends every file as it
// is, uncompressed, as many hosts do for zarvell2.data; the gzip column is
// what a host that compresses everything would send.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve, chromiumArgs, CHROMIUM} = require('./replay');

const args = process.argv.slice(2);
const slow4g = args.includes('--slow-4g');
const sites = args.filter(a => a !== '--slow-4g').map(a => path.resolve(a));
if (sites.length === 0) sites.push(path.resolve(__dirname, '..', '..', 'build-web'));
const FILES = ['index.html', 'controls.js', 'manifest.webmanifest', 'sw.js', 'icon.png', 'icon-192.png', 'icon-512.png',
               'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data'];
// The music beside the game, where a site has it: Chromium fetches the first,
// a browser without Vorbis (Safari) the second instead.
const MUSIC = ['music.ogg', 'music.mp3'];
const RUNS = 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function sizes(site) {
  let bytes = 0, gzipped = 0;
  const line = (name, b, z) => console.log(`${name.padEnd(28)} ${String(b).padStart(9)} ${String(z).padStart(9)}`);
  const size = f => {
    const data = fs.readFileSync(path.join(site, f));
    return [data.length, zlib.gzipSync(data, {level: 6}).length];
  };
  console.log(`${site}\nfile                             bytes   gzip -6`);
  for (const f of FILES) {
    const [b, z] = size(f);
    bytes += b;
    gzipped += z;
    line(f, b, z);
  }
  const music = MUSIC.filter(f => fs.existsSync(path.join(site, f)));
  if (music.length === 0) {
    line('total', bytes, gzipped);
    return;
  }
  const [b0, z0] = size(music[0]);
  line(music[0], b0, z0);
  line(`total with ${music[0]}`, bytes + b0, gzipped + z0);
  for (const other of music.slice(1)) {
    const [b, z] = size(other);
    line(`(or ${other}`, b, z);
    line(` total with it)`, bytes + b, gzipped + z);
  }
}

async function main() {
  for (const site of sites) sizes(site);

  const servers = await Promise.all(sites.map(site => serve(site)));
  const urls = servers.map(server => `http://127.0.0.1:${server.address().port}/`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  const networks = [['local', null]];
  if (slow4g) networks.push(['slow 4G', puppeteer.PredefinedNetworkConditions['Slow 4G']]);
  const firstFrame = page => page.waitForFunction(
    () => window.Module && Module.zarvell && Module.zarvell.presents >= 1, {timeout: 120000, polling: 'raf'})
    .then(() => page.evaluate(() => performance.now()));
  const results = networks.map(() => sites.map(() => ({first: [], cached: []})));
  try {
    for (let n = 0; n < networks.length; n++) {
      for (let run = 0; run < RUNS; run++) {
        for (let s = 0; s < sites.length; s++) {
          const context = await browser.createBrowserContext();
          const page = await context.newPage();
          if (networks[n][1]) await page.emulateNetworkConditions(networks[n][1]);
          await page.goto(urls[s], {waitUntil: 'domcontentloaded'});
          results[n][s].first.push(await firstFrame(page));
          await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000});
          await page.reload({waitUntil: 'domcontentloaded'});
          results[n][s].cached.push(await firstFrame(page));
          await context.close();
        }
      }
    }
  } finally {
    await browser.close();
    servers.forEach(server => server.close());
    fs.rmSync(profile, {recursive: true, force: true});
  }
  const ms = v => v.map(x => x.toFixed(0)).join(' ');
  for (let n = 0; n < networks.length; n++) {
    console.log(`load to the first title frame, network ${networks[n][0]}, medians of ${RUNS} (each run):`);
    for (let s = 0; s < sites.length; s++) {
      const {first, cached} = results[n][s];
      console.log(`  ${sites[s]}: first visit ${median(first).toFixed(0)} ms (${ms(first)}); ` +
                  `from the cache ${median(cached).toFixed(0)} ms (${ms(cached)})`);
    }
  }
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

// Figures of the browser version's download, printed, never asserted: each file's size and gzip size, and the load to the first title frame on a first visit and from the cache.
//
// Usage: node web/test/load_figures.js [--slow-4g] <built site folder>...   (FIGURES_TRACE=1 shows each load as it starts)
// The load is timed from the start of the navigation to the first frame the
// game shows (the title), on the page's real clock, in a fresh browser
// context: the first visit fetches every file from the local server, the
// second (a reload) takes them from the service worker's cache.
//
// Several sites (a build before a change and one after) are measured in one
// run, side by side: each round loads each site in turn, so that a machine
// busy for a while slows them alike. With --slow-4g every site is measured
// twice more on a slow network, Chromium's "Slow 4G" (1.44 Mbit/s down,
// 562.5 ms round trip):
// - Chromium's own throttling, of the page and of its service worker, each
//   at that speed. (Throttling the page alone leaves the worker's fetches at
//   the local server's full speed, and a page whose worker takes over while
//   it still loads is then served by it fast.)
// - a line of that speed at the local server, which the page and its worker
//   share, as they would on a phone.
// The local server sends every file as it is, uncompressed, as many hosts do
// for zarvell2.data; the gzip column is what a host that compresses
// everything would send.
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
  // [name, Chromium's throttling of the page, the server's line]
  const slow = puppeteer.PredefinedNetworkConditions['Slow 4G'];
  const networks = [['local', null, null]];
  if (slow4g) {
    networks.push(['slow 4G, Chromium throttling the page and its worker', slow, null]);
    networks.push(['slow 4G, one line for the page and its worker', null,
                   {latency: slow.latency, bytesPerSecond: slow.download}]);
  }
  const firstFrame = page => page.waitForFunction(
    () => window.Module && Module.zarvell && Module.zarvell.presents >= 1, {timeout: 120000, polling: 'raf'})
    .then(() => page.evaluate(() => performance.now()));
  // The service worker's fetches go through its own target.
  let throttle = null;
  const sessions = [];
  browser.on('targetcreated', async target => {
    if (target.type() !== 'service_worker' || !throttle) return;
    const {latency, download, upload} = throttle;
    try {
      const session = await target.createCDPSession();
      sessions.push(session);
      await session.send('Network.enable');
      await session.send('Network.emulateNetworkConditions',
                         {offline: false, latency, downloadThroughput: download, uploadThroughput: upload});
    } catch (error) {
      console.log(`(a service worker not throttled: ${error.message})`);
    }
  });
  const results = networks.map(() => sites.map(() => ({first: [], cached: []})));
  try {
    for (let n = 0; n < networks.length; n++) {
      for (let run = 0; run < RUNS; run++) {
        for (let s = 0; s < sites.length; s++) {
          servers[s].line = networks[n][2];
          throttle = networks[n][1];
          if (process.env.FIGURES_TRACE) console.log('trace', n, run, s);
          const context = await browser.createBrowserContext();
          const page = await context.newPage();
          if (networks[n][1]) await page.emulateNetworkConditions(networks[n][1]);
          await page.goto(urls[s], {waitUntil: 'domcontentloaded'});
          results[n][s].first.push(await firstFrame(page));
          await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000});
          await page.reload({waitUntil: 'domcontentloaded'});
          results[n][s].cached.push(await firstFrame(page));
          // Sessions left on a closed context's workers break the next one's creation.
          await Promise.all(sessions.splice(0).map(session => session.detach().catch(() => {})));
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

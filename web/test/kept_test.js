// What the page keeps, in Debian's Chromium: its files for play without a network, the player's settings and bests, and runs saved and played.
//
// Run from player_test.js, once per viewport.
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const SETTINGS = '/home/player/.config/zarvell2/settings.conf';
const DATA = '/home/player/.local/share/zarvell2';
const MODE_TITLE = 2;
const GOLDEN = path.join(__dirname, '..', '..', 'tests', 'levels', 'golden');

function t() {
  return require('./player_test');
}

const text = (page, file) => page.evaluate(f => {
  const bytes = Module.zarvellFiles.read(f);
  return bytes ? new TextDecoder().decode(bytes) : null;
}, file);
const cacheNames = page => page.evaluate(() => caches.keys());

// sha-256 of every file in the one cache of the game, as the page's service worker keeps them.
const cachedFiles = page => page.evaluate(async () => {
  const names = (await caches.keys()).filter(n => n.startsWith('zarvell2-'));
  const cache = await caches.open(names[0]);
  const out = {};
  for (const request of await cache.keys()) {
    const bytes = await (await cache.match(request)).arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    out[new URL(request.url).pathname.replace(/^\//, '') || './'] = [...digest].map(b => b.toString(16).padStart(2, '0')).join('');
  }
  return out;
});

function siteFiles(folder) {
  const files = ['index.html', 'controls.js', 'manifest.webmanifest', 'icon.png', 'icon-192.png', 'icon-512.png',
                 'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data'];
  const out = {'./': crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, 'index.html'))).digest('hex')};
  for (const f of files) out[f] = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, f))).digest('hex');
  return out;
}
const version = folder => /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];

// Offline play and kept settings: one browser context, reloaded online, offline, and on a new version.
async function keptCase(browser, server, url, [name, viewport], site) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url + '?clock=steps', viewport);
  await started(page);
  const first = version(site);
  check(await until(page, `navigator.serviceWorker.controller !== null`) &&
        await until(page, `caches.keys().then(k => k.length === 1 && k[0] === 'zarvell2-${first}')`),
        `${name}: the service worker keeps the game under its version's cache (zarvell2-${first})`);
  const kept = await cachedFiles(page);
  const want = siteFiles(site);
  check(Object.keys(want).every(f => kept[f] === want[f]), `${name}: every file of the site is in it, as served`);

  // A key changed on the key set-up (F1): walk left becomes a; and a best with its demo.
  const press = async (key, expression) => {
    await page.keyboard.down(key);
    const came = await until(page, expression);
    await page.keyboard.up(key);
    return came;
  };
  // The page starts the game again, unrecorded, for the key set-up.
  const keysScreen = 'Module.HEAP32[Module._mode >> 2] === 4';
  await Promise.all([page.waitForNavigation(), page.keyboard.down('F1')]);
  await page.keyboard.up('F1');
  check(await until(page, `window.Module && Module.HEAP32 && ${keysScreen}`), `${name}: F1 on the title opens the key set-up`);
  const frames = () => page.evaluate(() => Module.zarvell.presents);
  await press('Enter', `Module.zarvell.presents > ${await frames() + 2}`);
  await press('KeyA', `Module.zarvell.presents > ${await frames() + 2}`);
  check(await until(page, `(m => m && /walk_left = a/.test(new TextDecoder().decode(m)))(Module.zarvellFiles.read('${SETTINGS}'))`),
        `${name}: a key changed on the key set-up is written to the settings file`);
  const settings = await text(page, SETTINGS);
  // A best as the game keeps it: the file "bests" and the run's demo beside it.
  const BEST = 'zarvell2 bests 1\nlevel1 = 1105\n';
  const bestDemo = fs.readFileSync(path.join(GOLDEN, 'game.demo'));
  await page.evaluate((data, best, b64) => {
    Module.zarvellFiles.write(data + '/level1-1105.demo', Uint8Array.from(atob(b64), c => c.charCodeAt(0)));
    Module.zarvellFiles.write(data + '/bests', best);
  }, DATA, BEST, bestDemo.toString('base64'));
  await until(page, '!Module.zarvellFiles.saving');
  await press('F1', `Module.HEAP32[Module._mode >> 2] === ${MODE_TITLE}`);
  check(settings !== null, `${name}: the settings file is there before the reload`);

  // Reloaded, then reloaded with no network at all: the title, the settings, the best, and play.
  for (const offline of [false, true]) {
    server.offline = offline;
    await page.setOfflineMode(offline);
    await page.reload();
    const where = offline ? 'reloaded offline' : 'reloaded';
    check(await started(page), `${name}, ${where}: the title shows`);
    await until(page, 'Module.zarvellFiles.loaded');
    const now = {settings: await text(page, SETTINGS), bests: await text(page, DATA + '/bests'),
                 demo: await page.evaluate(f => {
                   const bytes = Module.zarvellFiles.read(f);
                   return bytes ? btoa(String.fromCharCode(...bytes)) : null;
                 }, DATA + '/level1-1105.demo')};
    check(now.settings === settings && now.bests === BEST && now.demo === bestDemo.toString('base64'),
          `${name}, ${where}: the changed key and the best with its demo are there`);
    await page.keyboard.down('Enter');
    await until(page, `Module.HEAP32[Module._mode >> 2] === 0`);
    await page.keyboard.up('Enter');
    await page.keyboard.down('ArrowRight');
    check(await until(page, 'Module.HEAP32[Module._location >> 2] > 100'), `${name}, ${where}: the game plays`);
    await page.keyboard.up('ArrowRight');
  }

  // A new version with one file changed: it replaces every file of the cache at once.
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-site-'));
  fs.cpSync(site, next, {recursive: true});
  fs.appendFileSync(path.join(next, 'controls.js'), '\n// rebuilt\n');
  childProcess.execFileSync('bash', [path.join(__dirname, '..', 'offline.sh'), next]);
  const second = version(next);
  server.folder = next;
  server.offline = false;
  await page.setOfflineMode(false);
  await page.reload();
  await started(page);
  check(await until(page, `caches.keys().then(k => k.length === 1 && k[0] === 'zarvell2-${second}')`),
        `${name}: a new version's cache (zarvell2-${second}) replaces the old one (zarvell2-${first})`);
  const replaced = await cachedFiles(page);
  const wantNext = siteFiles(next);
  check(Object.keys(wantNext).every(f => replaced[f] === wantNext[f]),
        `${name}: every cached file is the new version's`);
  server.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  check(await started(page) &&
        /\/\/ rebuilt/.test(await page.evaluate(() => fetch('controls.js').then(r => r.text()))),
        `${name}: offline, the page runs the new version`);
  server.offline = false;
  server.folder = site;
  fs.rmSync(next, {recursive: true, force: true});
  check(problems.filter(p => !/Failed to load resource|ERR_INTERNET_DISCONNECTED/.test(p)).length === 0,
        `${name}: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// The desktop game playing `file` (by its bare name, in a folder of its own):
// its status and its last line on stdout and on stderr.
function desktopPlays(bytes, name) {
  const {desktop, root} = t();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-desktop-'));
  fs.writeFileSync(path.join(folder, name), bytes);
  fs.symlinkSync(path.join(root, 'data'), path.join(folder, 'data'));
  const run = childProcess.spawnSync(desktop, ['--play', name, '--fast'], {
    cwd: folder, encoding: 'utf8', timeout: 120000,
    env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', HOME: folder, XDG_CONFIG_HOME: folder}});
  fs.rmSync(folder, {recursive: true, force: true});
  const last = s => (s || '').trim().split('\n').filter(Boolean).pop() || '';
  return {status: run.status, out: last(run.stdout), err: last(run.stderr)};
}

// Gives the page a demo file the way a player does: dropped on it, or through the button.
async function give(page, how, name, bytes) {
  if (how === 'dropped on the page') {
    await page.evaluate((n, b64) => {
      const bytes = Uint8Array.from(atob(b64), c => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], n));
      window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, name, Buffer.from(bytes).toString('base64'));
    return;
  }
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-upload-'));
  fs.writeFileSync(path.join(folder, name), bytes);
  const input = await page.$('#open-file');
  await input.uploadFile(path.join(folder, name));
}

const shownText = page => page.evaluate(() => document.getElementById('message').hidden ? null :
                                               document.getElementById('message-text').textContent);

async function demoCase(browser, url, [name, viewport]) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url + '?clock=steps', viewport, {noHold: true, noSeed: true});
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await started(page);

  // Played with keys: Enter, walk right with two jumps, Escape; saved, and played on the desktop.
  await page.keyboard.down('Enter');
  await until(page, 'Module.HEAP32[Module._mode >> 2] === 0');
  await page.keyboard.up('Enter');
  // Frames shown, counted on the page: the run's keys change after so many.
  const after = async frames => until(page, `Module.zarvell.presents >= ${await page.evaluate(() => Module.zarvell.presents) + frames}`);
  // How far the picture scrolled at most (a shelled walk may end in a death and level one again).
  await page.evaluate(() => {
    zarvellDriver.far = 0;
    zarvellDriver.onShown = () => {
      zarvellDriver.far = Math.max(zarvellDriver.far, Module.HEAP32[Module._location >> 2]);
    };
  });
  await page.keyboard.down('ArrowRight');
  for (let jumps = 0; jumps < 2; jumps++) {
    await after(40);
    await page.keyboard.down('ArrowUp');
    await after(8);
    await page.keyboard.up('ArrowUp');
  }
  await after(30);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.down('Escape');
  await until(page, '!document.getElementById("message").hidden');
  await page.keyboard.up('Escape');
  check(await until(page, '!document.getElementById("save-ended").hidden'),
        `${name}: after Escape the page offers "Save this run"`);
  const end = await page.evaluate(() => ({level: Module.HEAP32[Module._level >> 2], location: Module.HEAP32[Module._location >> 2],
                                          far: zarvellDriver.far}));
  const size = await page.evaluate(() => Module.zarvellFiles.read('/run.demo').length);
  await page.click('#save-ended');
  // The download is complete once a .demo file of the run's size is there.
  const saved = await new Promise((resolve, reject) => {
    const since = Date.now();
    const look = () => {
      const sized = f => {
        try {
          return fs.statSync(path.join(downloads, f)).size === size;
        } catch (e) {
          return false;   // renamed meanwhile
        }
      };
      const found = fs.readdirSync(downloads).filter(f => f.endsWith('.demo') && sized(f));
      if (found.length) return resolve(path.join(downloads, found[0]));
      if (Date.now() - since > 60000) return reject(new Error('no download of the run'));
      setTimeout(look, 50);
    };
    look();
  });
  const played = desktopPlays(fs.readFileSync(saved), 'page.demo');
  check(end.far > 0 && played.status === 0 && played.out === `Demo page.demo played: level ${end.level}, location ${end.location}, ` +
        played.out.replace(/.*, (\d+ frames\.)$/, '$1'),
        `${name}: the run saved in the page (walked as far as ${end.far}) plays on the desktop (--play --fast) to its ` +
        `end, level ${end.level} at ${end.location}: status ${played.status}, "${played.out}"${played.err ? ' / ' + played.err : ''}`);

  // A desktop demo given to the page plays there to its end, as on the desktop.
  const gameDemo = fs.readFileSync(path.join(GOLDEN, 'game.demo'));
  const onDesktop = desktopPlays(gameDemo, 'game.demo');
  for (const how of ['dropped on the page', 'opened from the button']) {
    // The page starts again to play it: wait for that, not for the last run's message.
    await Promise.all([page.waitForNavigation(), give(page, how, 'game.demo', gameDemo)]);
    const ended = await until(page, `!document.getElementById('message').hidden && /played/.test(document.getElementById('message-text').textContent)`, 240000);
    const said = await shownText(page);
    check(ended && said === onDesktop.out, `${name}: a desktop demo ${how} plays to its end: "${said}" (desktop: "${onDesktop.out}")`);
  }

  // Bad files: the page shows the desktop's one-line reason.
  const cut = gameDemo.subarray(0, Math.floor(gameDemo.length / 2));
  const changed = Buffer.from(gameDemo);
  changed[changed.length - 20] ^= 0x5a;
  const BAD = [
    ['empty.demo', Buffer.alloc(0)],
    ['words.demo', Buffer.from('not a run of the game\n')],
    ['level1.demo', fs.readFileSync(path.join(GOLDEN, 'level1.demo'))],
    ['cut.demo', cut],
    ['changed.demo', changed],
  ];
  for (const [file, bytes] of BAD) {
    const wanted = desktopPlays(bytes, file);
    await Promise.all([page.waitForNavigation(), give(page, 'dropped on the page', file, bytes)]);
    const told = await until(page, `!document.getElementById('message').hidden && ` +
                                   `document.getElementById('message-text').textContent.includes('${file}')`, 240000);
    const said = await shownText(page);
    check(told && wanted.status !== 0 && said === wanted.err,
          `${name}: the bad file ${file} gets the desktop's line (status ${wanted.status}): "${said}"` +
          (said === wanted.err ? '' : ` (desktop: "${wanted.err}")`));
  }
  fs.rmSync(downloads, {recursive: true, force: true});
  check(problems.length === 0, `${name}: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

module.exports = {keptCase, demoCase};

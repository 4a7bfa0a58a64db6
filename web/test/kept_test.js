// What the page keeps, in Debian's Chromium: its files for play without a network (an upload under way, two copies on one origin), the player's settings and bests (two tabs, a storage refused), and runs saved and played (one over 4 MB).
//
// Run from player_test.js: keptCase and demoCase once per viewport, the others once.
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
// Every cache of the origin, as the page's service workers keep them:
// name -> {path on the server: sha-256 of what is kept}.
const cachesHeld = page => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      out[name][new URL(request.url).pathname] = [...digest].map(b => b.toString(16).padStart(2, '0')).join('');
    }
  }
  return out;
}).catch(() => ({}));   // a page that could not load (offline, with nothing kept) has no caches to show
// The cache's files under `scope` ('/', '/a/'), named as siteFiles names them.
const under = (files, scope) => Object.fromEntries(Object.entries(files || {})
  .map(([where, hash]) => [where.startsWith(scope) ? where.slice(scope.length) || './' : where, hash]));
const same = (kept, want) => Object.keys(kept).length === Object.keys(want).length &&
                             Object.keys(want).every(f => kept[f] === want[f]);
// The cache a copy of the site at `scope` keeps a version in.
const cacheOf = (url, scope, version) => `zarvell2 ${new URL(scope, url).href} ${version}`;

// Asks the service worker for a new version, and waits for the worker it
// installs, if any, to be in use ('activated') or given up ('redundant');
// 'none' when there was nothing new to install.
const newVersion = page => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  try {
    await registration.update();
  } catch (e) {}
  const active = registration.active;
  const worker = registration.installing || registration.waiting || (active && active.state === 'activating' ? active : null);
  if (!worker) return 'none';
  return new Promise(resolve => {
    const look = () => {
      if (worker.state === 'activated' || worker.state === 'redundant') resolve(worker.state);
      else worker.addEventListener('statechange', look, {once: true});
    };
    look();
  });
});
// Asks for a new version until one is tried (Chromium may let a check pass
// unanswered) or, with `cachesAre`, until the caches' names are those; gives
// what the last try came to. At most a minute.
async function tryNewVersion(page, cachesAre = null) {
  const since = Date.now();
  for (;;) {
    const result = await newVersion(page);
    const names = (await page.evaluate(() => caches.keys()).catch(() => [])).sort().join();
    if (cachesAre ? names === cachesAre.slice().sort().join() : result !== 'none') return result;
    if (Date.now() - since > 60000) return result;
    await new Promise(resolve => setTimeout(resolve, 250));
  }
}

// Every file the service worker keeps for Chromium: the site's, with the one music file it plays.
function siteFiles(folder) {
  const files = ['index.html', 'controls.js', 'manifest.webmanifest', 'icon.png', 'icon-192.png', 'icon-512.png',
                 'icon-maskable-512.png', 'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data', 'music.ogg'];
  const out = {'./': crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, 'index.html'))).digest('hex')};
  for (const f of files) out[f] = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, f))).digest('hex');
  return out;
}
const version = folder => /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];

// A copy of the site with `file` changed, and its service worker written again: a new version.
function newSite(site, file) {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-site-'));
  fs.cpSync(site, next, {recursive: true});
  fs.appendFileSync(path.join(next, file), `\n// rebuilt ${path.basename(next)}\n`);
  childProcess.execFileSync('bash', [path.join(__dirname, '..', 'offline.sh'), next]);
  return next;
}

// Offline play and kept settings: one browser context, reloaded online, offline, and on a new version.
async function keptCase(browser, server, url, [name, viewport], site) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url + '?clock=steps', viewport);
  await started(page);
  const first = version(site);
  check(await until(page, `navigator.serviceWorker.controller !== null`) &&
        await until(page, `caches.keys().then(k => k.length === 1 && k[0] === '${cacheOf(url, '/', first)}')`),
        `${name}: the service worker keeps the game in a cache named after its scope and version (${cacheOf(url, '/', first)})`);
  const want = siteFiles(site);
  check(same(under(Object.values(await cachesHeld(page))[0], '/'), want), `${name}: every file of the site is in it, as served`);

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

  // A new version with one file changed, uploaded file by file: a visit
  // when its sw.js is there and its controls.js not yet installs nothing (the
  // old version stays, whole); once the upload is done, the new version
  // replaces every file of the cache at once.
  const next = newSite(site, 'controls.js');
  const second = version(next);
  const midway = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-midway-'));
  fs.cpSync(site, midway, {recursive: true});
  fs.copyFileSync(path.join(next, 'sw.js'), path.join(midway, 'sw.js'));
  server.folder = midway;
  server.offline = false;
  await page.setOfflineMode(false);
  await page.reload();
  await started(page);
  const attempt = await tryNewVersion(page);
  const during = await cachesHeld(page);
  check(attempt === 'redundant' && Object.keys(during).length === 1 && same(under(Object.values(during)[0], '/'), want),
        `${name}: a visit during the upload (sw.js new, controls.js old) installs nothing (${attempt}): ` +
        `the old version's cache stays, every file as it was (caches: ${Object.keys(during).join(', ')})`);
  server.folder = next;
  await page.reload();
  await started(page);
  await tryNewVersion(page, [cacheOf(url, '/', second)]);
  const wantNext = siteFiles(next);
  check(await until(page, `caches.keys().then(k => k.length === 1 && k[0] === '${cacheOf(url, '/', second)}')`),
        `${name}: the upload done, the new version's cache (${second}) replaces the old one (${first})`);
  const replaced = await cachesHeld(page);
  check(Object.values(replaced).every(files => same(under(files, '/'), wantNext)),
        `${name}: every cached file is the new version's`);
  server.offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  check(await started(page) &&
        /\/\/ rebuilt/.test(await page.evaluate(() => fetch('controls.js').then(r => r.text()))),
        `${name}: offline, the page runs the new version`);
  server.offline = false;
  server.folder = site;
  for (const folder of [next, midway]) fs.rmSync(folder, {recursive: true, force: true});
  check(problems.filter(p => !/Failed to load resource|ERR_INTERNET_DISCONNECTED/.test(p)).length === 0,
        `${name}: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// What a kept folder holds in the browser's storage, read straight from its
// IndexedDB database: file name -> its text (a file under 100 bytes) or size.
const stored = (page, folder) => page.evaluate(folder => new Promise((resolve, reject) => {
  const request = indexedDB.open(folder);
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result, out = {};
    if (!db.objectStoreNames.contains('FILE_DATA')) {
      db.close();
      return resolve(out);
    }
    db.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor().onsuccess = e => {
      const cursor = e.target.result;
      if (!cursor) {
        db.close();
        return resolve(out);
      }
      const bytes = cursor.value.contents;
      out[cursor.key.slice(folder.length + 1)] = bytes.length < 100 ? new TextDecoder().decode(bytes) : bytes.length;
      cursor.continue();
    };
  };
}), folder);
const inMemory = (page, file) => page.evaluate(f => {
  const bytes = Module.zarvellFiles.read(f);
  return bytes === null ? null : bytes.length < 100 ? new TextDecoder().decode(bytes) : bytes.length;
}, file);
const write = (page, file, bytes) => page.evaluate((f, b64) => {
  Module.zarvellFiles.write(f, Uint8Array.from(atob(b64), c => c.charCodeAt(0)));
}, file, Buffer.from(bytes).toString('base64'));
const saved = page => until(page, '!Module.zarvellFiles.saving');
function until(...args) {
  return t().until(...args);
}

// Two tabs of the site, one storage: each writes only the files it changed
// and removes only those it removed, brings in what the other stored, and
// one writes at a time. Tab A keeps a best of level 1 with its demo; tab B,
// started before, keeps one of level 2; then both keep a best at once.
async function twoTabsCase(browser, url) {
  const {check, open, started} = t();
  const viewport = {width: 1024, height: 640};
  const {page: a, context, problems} = await open(browser, url + '?clock=steps', viewport, {noHold: true});
  const {page: b, problems: problemsB} = await open(browser, url + '?clock=steps', viewport, {noHold: true, context});
  await started(a);
  await started(b);
  const demoA = fs.readFileSync(path.join(GOLDEN, 'game.demo'));
  const demoB = fs.readFileSync(path.join(GOLDEN, 'level2.demo'));
  const BESTS_A = 'zarvell2 bests 1\nlevel1 = 1105\n';
  await write(a, DATA + '/level1-1105.demo', demoA);
  await write(a, DATA + '/bests', BESTS_A);
  await saved(a);
  // A file in the tab's memory, as text ('' while it is not there).
  const textIn = file => `new TextDecoder().decode(Module.zarvellFiles.read('${file}') || new Uint8Array(0))`;
  check(await until(b, `(f => f && f.length === ${demoA.length})(Module.zarvellFiles.read('${DATA}/level1-1105.demo')) && ` +
                       `${textIn(DATA + '/bests')} === ${JSON.stringify(BESTS_A)}`),
        'two tabs: what tab A stores (a best and its demo) is brought into tab B at once');

  await write(b, DATA + '/level2-1800.demo', demoB);
  await saved(b);
  let now = await stored(b, DATA);
  check(now['level1-1105.demo'] === demoA.length && now['bests'] === BESTS_A && now['level2-1800.demo'] === demoB.length,
        `two tabs: tab B's save of its own demo leaves tab A's best and demo stored: ${JSON.stringify(now)}`);

  // Both tabs set a best at the same moment: while the storage is held
  // (another tab's exchange), A keeps a better level 1 and B a first level 3,
  // each in a bests file that lacks the other's line. A's exchange waits for
  // the lock, then B's, which finds the file changed by A as well and merges
  // the two: no best is lost, and no demo.
  await b.evaluate(() => {
    window.letGo = null;
    navigator.locks.request('zarvell2-files', () => new Promise(done => { window.letGo = done; }));
  });
  await until(b, 'window.letGo !== null');
  await write(a, DATA + '/level1-1000.demo', demoA);
  await write(a, DATA + '/bests', BESTS_A.replace('1105', '1000') + 'level2 = 1800\n');
  await until(a, `navigator.locks.query().then(q => q.pending.some(l => l.name === 'zarvell2-files'))`);
  const whileHeld = await stored(a, DATA);
  await write(b, DATA + '/level3-1239.demo', demoB);
  await write(b, DATA + '/bests', BESTS_A + 'level2 = 1800\nlevel3 = 1239\n');
  await until(b, `navigator.locks.query().then(q => q.pending.filter(l => l.name === 'zarvell2-files').length === 2)`);
  await b.evaluate(() => window.letGo());
  await saved(a);
  await saved(b);
  now = await stored(a, DATA);
  check(whileHeld['bests'] === BESTS_A && whileHeld['level1-1000.demo'] === undefined,
        'two tabs: while the storage is held, a tab\'s write waits for the lock');
  const BESTS_BOTH = 'zarvell2 bests 1\nlevel1 = 1000\nlevel2 = 1800\nlevel3 = 1239\n';
  check(now['bests'] === BESTS_BOTH && now['level1-1000.demo'] === demoA.length &&
        now['level3-1239.demo'] === demoB.length && now['level1-1105.demo'] === demoA.length,
        `two tabs: bests set in both tabs at once are merged, the better of each line, every demo kept: ${JSON.stringify(now)}`);
  check(await until(a, `${textIn(DATA + '/bests')} === ${JSON.stringify(BESTS_BOTH)}`) &&
        await until(b, `${textIn(DATA + '/bests')} === ${JSON.stringify(BESTS_BOTH)}`),
        'two tabs: and both tabs have the merged bests');

  // A better best of level 1 in tab A: the old demo removed there, and only there.
  await a.evaluate(file => Module.zarvellFiles.remove(file), DATA + '/level1-1105.demo');
  await saved(a);
  now = await stored(b, DATA);
  check(now['level1-1105.demo'] === undefined && now['level2-1800.demo'] === demoB.length &&
        await until(b, `Module.zarvellFiles.read('${DATA}/level1-1105.demo') === null`),
        `two tabs: a demo tab A removes goes from the storage and from tab B; tab B's stays: ${JSON.stringify(now)}`);
  const all = problems.concat(problemsB);
  check(all.length === 0, 'two tabs: no errors' + (all.length ? ': ' + all.join('; ') : ''));
  // Both tabs done with the storage before they go: no exchange, lock or
  // message between them is left in flight while the browser tears them down.
  await saved(a);
  await saved(b);
  await a.close();
  await b.close();
  await context.close();
}

// The browser's storage refusing: opened in a private window that has no
// IndexedDB, and full. The page tells the player, and the game plays on.
async function storageCase(browser, url) {
  const {check, open, started} = t();
  const viewport = {width: 1024, height: 640};
  const notice = page => page.evaluate(() => {
    const p = document.getElementById('notice');
    return p.hidden || getComputedStyle(p).display === 'none' ? null : p.textContent;
  });
  const shown = page => until(page, `!document.getElementById('notice').hidden`);

  const refused = await open(browser, url + '?clock=steps', viewport, {noHold: true, extra: {fn: () => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('A mutation operation was attempted on a database that did not allow mutations.',
                             'InvalidStateError');
    };
  }, arg: null}});
  const plays = await started(refused.page);
  const told = await shown(refused.page) && await notice(refused.page);
  check(plays && /could not be read/.test(told || '') && /did not allow mutations/.test(told),
        `no IndexedDB (a private window): the game starts, and the page says "${told}"`);
  await refused.context.close();

  // The site's storage given 256 KB more than it uses once the game has
  // started and the service worker has kept its files: a bests file fits, a
  // demo of 1 MB not.
  const {page, context, problems} = await open(browser, url + '?clock=steps', viewport, {noHold: true});
  await started(page);
  await until(page, 'Module.zarvellFiles.loaded && !Module.zarvellFiles.saving && navigator.serviceWorker.controller !== null');
  const usage = await page.evaluate(() => navigator.storage.estimate().then(e => e.usage));
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', {origin: new URL(url).origin, quotaSize: usage + 256 * 1024});
  await write(page, DATA + '/level1-1000.demo', Buffer.alloc(1 << 20, 7));
  const full = await shown(page) && await notice(page);
  check(/not kept/.test(full || '') && /full/.test(full),
        `the storage full: a best's demo not kept is told on the page: "${full}"`);
  await page.evaluate(file => Module.zarvellFiles.remove(file), DATA + '/level1-1000.demo');
  await write(page, DATA + '/bests', 'zarvell2 bests 1\n');
  await saved(page);
  const after = await stored(page, DATA);
  const still = await notice(page);
  check(still === null && after['bests'] === 'zarvell2 bests 1\n' && after['level1-1000.demo'] === undefined,
        `the next save that fits is kept, and the notice goes: ${JSON.stringify(after)}` + (still ? `; the page says "${still}"` : ''));
  check(problems.length === 0, 'storage refused: no errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// Two copies of the site on one origin (/a/ and /b/, two versions): each
// keeps its own cache, removes only its own older ones, and plays offline.
async function twoCopiesCase(browser, server, url, site) {
  const {check, open, started} = t();
  const viewport = {width: 1024, height: 640};
  const b1 = newSite(site, 'controls.js');
  server.copies = {'/a/': site, '/b/': b1};
  const context = await t().newContext(browser);
  // Caches named before their copy's scope was in the name: one of /a/'s files, one of /b/'s.
  const blank = await context.newPage();
  await blank.goto(url + 'a/icon.png');
  await blank.evaluate(async origin => {
    await (await caches.open('zarvell2-00000000000000aa')).put(origin + 'a/controls.js', new Response('a'));
    await (await caches.open('zarvell2-00000000000000bb')).put(origin + 'b/controls.js', new Response('b'));
  }, url);
  const {page: pageA, problems} = await open(browser, url + 'a/?clock=steps', viewport, {noHold: true, context});
  await started(pageA);
  const cacheA = cacheOf(url, '/a/', version(site));
  const wantA = [cacheA, 'zarvell2-00000000000000bb'].sort();
  await until(pageA, `caches.keys().then(k => k.sort().join() === ${JSON.stringify(wantA.join())})`);
  const afterA = Object.keys(await cachesHeld(pageA)).sort();
  check(afterA.join() === wantA.join(),
        `two copies: /a/ keeps its cache and removes only its own older one: ${afterA.join(', ')}`);
  const {page: pageB, problems: problemsB} = await open(browser, url + 'b/?clock=steps', viewport, {noHold: true, context});
  await started(pageB);
  const cacheB = cacheOf(url, '/b/', version(b1));
  await until(pageB, `caches.keys().then(k => k.includes('${cacheB}'))`);

  // Offline, each copy plays its own version.
  server.offline = true;
  const offline = [];
  for (const [page, copy, rebuilt] of [[pageA, site, false], [pageB, b1, true]]) {
    await page.setOfflineMode(true);
    const loaded = await page.reload().then(() => true, () => false);
    const plays = loaded && await started(page);
    const own = plays && await page.evaluate(() => fetch('controls.js').then(r => r.text()));
    offline.push(plays && /\/\/ rebuilt/.test(own) === rebuilt);
  }
  const held = await cachesHeld(pageB);
  check(offline[0] && offline[1] && same(under(held[cacheA], '/a/'), siteFiles(site)) &&
        same(under(held[cacheB], '/b/'), siteFiles(b1)),
        `two copies: after a visit to /b/, /a/ still plays offline, and /b/ too, each its own version ` +
        `(caches: ${Object.keys(held).join(', ')})`);

  // A new version of /b/ replaces /b/'s cache alone.
  const b2 = newSite(b1, 'controls.js');
  server.copies['/b/'] = b2;
  server.offline = false;
  await pageB.setOfflineMode(false);
  await pageB.reload();
  await started(pageB);
  const cacheB2 = cacheOf(url, '/b/', version(b2));
  const want = [cacheA, cacheB2].sort();
  await tryNewVersion(pageB, want);
  const last = Object.keys(await cachesHeld(pageB)).sort();
  check(last.join() === want.join(),
        `two copies: a new version of /b/ replaces /b/'s cache and leaves /a/'s: ${last.join(', ')}`);
  server.copies = {};
  for (const folder of [b1, b2]) fs.rmSync(folder, {recursive: true, force: true});
  const all = problems.concat(problemsB).filter(p => !/Failed to load resource|ERR_INTERNET_DISCONNECTED/.test(p));
  check(all.length === 0, 'two copies: no errors' + (all.length ? ': ' + all.join('; ') : ''));
  await context.close();
}

// The desktop game playing `file` (by its bare name, in a folder of its own),
// beside whatever the test does meanwhile: a promise of its status and its
// last line on stdout and on stderr.
function desktopPlays(bytes, name) {
  const {desktop, root} = t();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-desktop-'));
  fs.writeFileSync(path.join(folder, name), bytes);
  fs.symlinkSync(path.join(root, 'data'), path.join(folder, 'data'));
  const last = s => (s || '').trim().split('\n').filter(Boolean).pop() || '';
  return new Promise(resolve => {
    childProcess.execFile(desktop, ['--play', name, '--fast'], {
      cwd: folder, encoding: 'utf8', timeout: 120000, maxBuffer: 1 << 20,
      env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', HOME: folder, XDG_CONFIG_HOME: folder},
    }, (error, stdout, stderr) => {
      fs.rmSync(folder, {recursive: true, force: true});
      resolve({status: error ? (typeof error.code === 'number' ? error.code : null) : 0, out: last(stdout), err: last(stderr)});
    });
  });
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
  const onDesktopRun = desktopPlays(fs.readFileSync(path.join(GOLDEN, 'game.demo')), 'game.demo');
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
  const played = await desktopPlays(fs.readFileSync(saved), 'page.demo');
  check(end.far > 0 && played.status === 0 && played.out === `Demo page.demo played: level ${end.level}, location ${end.location}, ` +
        played.out.replace(/.*, (\d+ frames\.)$/, '$1'),
        `${name}: the run saved in the page (walked as far as ${end.far}) plays on the desktop (--play --fast) to its ` +
        `end, level ${end.level} at ${end.location}: status ${played.status}, "${played.out}"${played.err ? ' / ' + played.err : ''}`);

  // A desktop demo given to the page plays there to its end, as on the desktop.
  const gameDemo = fs.readFileSync(path.join(GOLDEN, 'game.demo'));
  const onDesktop = await onDesktopRun;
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
    const wanted = await desktopPlays(bytes, file);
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

// A demo over 4 MB that the desktop game accepts, made from game.demo: on its
// title the clock stands still for thousands of readings in each of some 540
// frames before it moves on (as a machine whose clock stalls, or an hour on
// the title would in frames). The demo's layout: docs/demo-format.md.
function longDemo(demo, size) {
  let at = 8;
  const format = demo.readUInt16LE(at);
  at += 2;
  at += 1 + demo[at] + 4 + 4 + 1;                // version, seed, first tick, start
  if (format >= 4) at += 1;                      // speed
  if (format >= 3 && demo[at++]) at += demo[at - 1] + 8;
  const number = () => {
    let value = 0, shift = 0, byte;
    do {
      byte = demo[at++];
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte & 0x80);
    return value;
  };
  const encode = n => {
    const out = [];
    do {
      const low = n % 128;
      n = Math.floor(n / 128);
      out.push(n ? low | 0x80 : low);
    } while (n);
    return Buffer.from(out);
  };
  // The frame records: each one's clock runs and the bytes after them.
  const frames = [];
  while (demo[at] === 0x46) {
    const start = at++;
    const runs = [];
    for (let n = number(); n > 0; n--) runs.push([number(), number()]);
    const rest = at;
    for (let k = 0; k < 3; k++) {
      const bytes = number();   // key reads, presses, focus reads
      at += bytes;
    }
    if (format >= 4) at++;
    frames.push({start, runs, rest: demo.subarray(rest, at), end: at});
  }
  // The end record: E, the count of frames, the numbers.
  const endAt = at++;
  const count = number();
  // The first frame waiting on the title (its last run the 1 ms steps of the wait), stretched:
  // 4000 readings more at its first step's time.
  const title = frames.find((f, i) => i > 0 && f.runs.length > 0 && f.runs[f.runs.length - 1][1] > 1);
  const [step, times] = title.runs[title.runs.length - 1];
  const runs = title.runs.slice(0, -1).concat([[step, 1]], Array(4000).fill([0, 1]), [[step, times - 1]]);
  const stretched = Buffer.concat([Buffer.from([0x46]), encode(runs.length),
                                   ...runs.map(([s, c]) => Buffer.concat([encode(s), encode(c)])), title.rest]);
  const copies = Math.ceil((size - demo.length) / stretched.length);
  return Buffer.concat([demo.subarray(0, title.end), ...Array(copies).fill(stretched), demo.subarray(title.end, endAt + 1),
                        encode(count + copies), demo.subarray(at)]);
}

// A run over 4 MB (more than sessionStorage holds) given to the page opens
// there, as on the desktop, and nothing of it stays in the browser's storage.
async function bigDemoCase(browser, url) {
  const {check, open, started} = t();
  const demo = longDemo(fs.readFileSync(path.join(GOLDEN, 'game.demo')), 4.2e6);
  const onDesktopRun = desktopPlays(demo, 'long.demo');
  const {page, context, problems} = await open(browser, url + '?clock=steps', {width: 1024, height: 640},
                                              {noHold: true, noSeed: true});
  await started(page);
  const [moved] = await Promise.all([page.waitForNavigation({timeout: 120000}).then(() => true, () => false),
                                     give(page, 'dropped on the page', 'long.demo', demo)]);
  const plays = moved && await until(page, `window.Module && Module.zarvell && Module.zarvell.presents >= 3 && ` +
                                           `(f => f && f.length === ${demo.length})(Module.zarvellFiles.read('/long.demo'))`);
  const said = await shownText(page);
  const left = await page.evaluate(() => new Promise(resolve => {
    const request = indexedDB.open('zarvell2-page');
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('runs')) return resolve(0);
      db.transaction(['runs']).objectStore('runs').count().onsuccess = e => { db.close(); resolve(e.target.result); };
    };
    request.onerror = () => resolve(-1);
  }));
  check(plays && said === null && left === 0,
        `the same demo dropped on the page opens there: the game plays it (${plays ? 'playing' : 'not playing'}` +
        `${said ? ', the page says "' + said + '"' : ''}), ${left} run(s) left in the browser's storage`);
  const onDesktop = await onDesktopRun;
  check(demo.length > 4e6 && onDesktop.status === 0,
        `a demo of ${demo.length} bytes plays on the desktop (--play --fast): "${onDesktop.out || onDesktop.err}"`);
  check(problems.length === 0, `the long demo: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

module.exports = {keptCase, demoCase, twoTabsCase, storageCase, twoCopiesCase, bigDemoCase};

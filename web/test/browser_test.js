// The browser build in Debian's Chromium: the recorded runs replay to the desktop's frames, sound, pause, Escape, no errors.
//
// Usage: node web/test/browser_test.js <built site folder>
// The page is opened with ?clock=steps, where the game's clock moves only when
// it sleeps (as the desktop tests' fake clock does), so that no frame runs late
// on a busy machine and the run is the same on every try. A driver inside the
// page holds the recorded keys of each frame, seeds the generator before each
// level as the recordings did, and hashes the canvas after every one of the
// first 300 frames of each level, as tests/levels/golden/screens.txt holds them.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const golden = path.join(root, 'tests', 'levels', 'golden');
const CHROMIUM = process.env.ZARVELL2_CHROMIUM || '/usr/bin/chromium';
const MODE_LEVEL = 0, MODE_INTRO = 1, MODE_TITLE = 2;

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// A recorded run: seed, frames, location and the keys of every frame (bits R L U D C).
function readGolden(number) {
  const fields = {};
  for (const line of fs.readFileSync(path.join(golden, `level${number}.txt`), 'utf8').split('\n')) {
    if (line === '' || line[0] === '#') continue;
    const space = line.indexOf(' ');
    fields[line.slice(0, space)] = line.slice(space + 1);
  }
  const keys = [];
  for (const token of fields.script.trim().split(/\s+/)) {
    const [, letters, count] = /^(-|[RLUDC]+)(\d+)$/.exec(token);
    let bits = 0;
    for (const letter of letters) if (letter !== '-') bits |= 1 << 'RLUDC'.indexOf(letter);
    for (let i = 0; i < Number(count); i++) keys.push(bits);
  }
  return {seed: Number(fields.seed), frames: Number(fields.frames), location: Number(fields.location), keys};
}

// The desktop's screen hashes: level -> one per frame.
function readHashes() {
  const hashes = {1: [], 2: [], 3: []};
  for (const line of fs.readFileSync(path.join(golden, 'screens.txt'), 'utf8').split('\n')) {
    if (line === '' || line[0] === '#') continue;
    const [level, frame, hex] = line.split(' ');
    hashes[level][Number(frame)] = hex;
  }
  return hashes;
}

// Serves the built site on a free port, as any static host would.
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png'};
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    // Under /missing-data/ the same site lacks its pictures and music, as after a broken upload.
    const broken = name.startsWith('/missing-data/');
    if (broken) name = name.slice('/missing-data'.length);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (broken && name === '/zarvell2.data') {
      response.writeHead(404);
      response.end();
      return;
    }
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs in the page before the game: takes its frames as they are shown.
function installDriver(data) {
  const MODE_LEVEL = 0, MODE_INTRO = 1, MODE_TITLE = 2;
  const KEYS = [275, 276, 273, 274, 99];  // SDL 1.2 codes of right, left, up, down, c: the scripts' bits
  const d = window.zarvellDriver = {level: 0, frame: 0, frames: {}, locations: {}, checked: {1: 0, 2: 0, 3: 0},
                                    differing: {1: [], 2: [], 3: []}, prevMode: -1, seeded: {}, ended: false};
  let M;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return M; },
    set(value) { M = value; value.onFrameShown = shown; },
  });
  const read = name => M.HEAP32[M['_' + name] >> 2];
  const hold = bits => {
    const state = M._SDL_GetKeyState(0);
    KEYS.forEach((key, bit) => { M.HEAPU8[state + key] = (bits >> bit) & 1; });
  };
  // FNV-1a, 64 bits in two halves, over the canvas's pixels in the desktop
  // display's byte order (blue, green, red): what screens.txt holds.
  const hash = () => {
    const px = M.canvas.getContext('2d').getImageData(0, 0, M.canvas.width, M.canvas.height).data;
    let lo = 0x84222325, hi = 0xcbf29ce4;
    for (let p = 0; p < px.length; p += 4) {
      for (let k = 2; k >= 0; k--) {
        // h = (h ^ byte) * 0x100000001b3: the low word times 0x1b3 in 16-bit halves,
        // the high word takes its carry, its own product and the low word << 40.
        const x = (lo ^ px[p + k]) >>> 0;
        const p0 = (x & 0xffff) * 0x1b3;
        const p1 = (x >>> 16) * 0x1b3 + (p0 >>> 16);
        hi = (Math.imul(hi, 0x1b3) + (p1 >>> 16) + (x << 8)) >>> 0;
        lo = (((p1 & 0xffff) << 16) | (p0 & 0xffff)) >>> 0;
      }
    }
    return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
  };
  function shown() {
    const mode = read('mode'), level = read('level');
    if (d.prevMode === MODE_LEVEL) {
      // The frame just shown was frame d.frame of level play.
      const want = data.hashes[d.level][d.frame];
      if (want !== undefined) {
        d.checked[d.level]++;
        if (hash() !== want) d.differing[d.level].push(d.frame);
      }
      d.frame++;
      if (mode !== MODE_LEVEL) {
        d.frames[d.level] = d.frame;
        d.locations[d.level] = read('location');
      }
    }
    // The recordings start each level from its seed: seed before the build.
    if (mode === MODE_INTRO && level >= 1 && level <= 3 && !d.seeded[level]) {
      M._srand(data.seeds[level]);
      d.seeded[level] = true;
    }
    if (mode === MODE_LEVEL && d.prevMode !== MODE_LEVEL) {
      d.level = level;
      d.frame = 0;
    }
    const keys = data.keys[d.level] || [];
    hold(mode === MODE_LEVEL && d.frame < keys.length ? keys[d.frame] : 0);
    if (mode === MODE_INTRO && level === 4) d.ended = true;
    if (d.ended && mode === MODE_TITLE) {
      // Back at the title: let go of the Enter that left the end screen, or it would start again.
      M.HEAPU8[M._SDL_GetKeyState(0) + 13] = 0;
      d.backAtTitle = true;
    }
    d.prevMode = mode;
  }
}

async function main() {
  const runs = {1: readGolden(1), 2: readGolden(2), 3: readGolden(3)};
  const hashes = readHashes();
  const data = {hashes, seeds: {}, keys: {}};
  for (const n of [1, 2, 3]) {
    data.seeds[n] = runs[n].seed;
    data.keys[n] = runs[n].keys;
  }

  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
           // As a browser on a desktop: sound only after a gesture of the player.
           '--autoplay-policy=user-gesture-required'],
  });
  const problems = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1024, height: 640});
    page.on('console', message => {
      if (message.type() === 'error') problems.push('console: ' + message.text());
    });
    page.on('pageerror', error => problems.push('page error: ' + error.message));
    page.on('requestfailed', request => problems.push('request failed: ' + request.url()));
    await page.evaluateOnNewDocument(installDriver, data);
    await page.goto(url + '?clock=steps');

    const game = (expression, timeout = 60000) =>
      page.waitForFunction(expression, {timeout, polling: 50});
    await game('window.Module && Module.zarvell && Module.zarvell.presents >= 3');
    const before = await page.evaluate(() => ({state: Module.zarvell.audio && Module.zarvell.audio.state,
                                               calls: Module.zarvell.audioCalls}));
    check(before.state === 'suspended' && before.calls === 0,
          `no sound before the first key (audio ${before.state}, ${before.calls} callbacks)`);

    await page.keyboard.down('Enter');
    await game(`Module.HEAP32[Module._mode >> 2] !== ${MODE_TITLE}`);
    await page.keyboard.up('Enter');
    await game('Module.zarvell.audibleCalls > 0');
    check(true, 'the music\'s audio callback runs, and mixes sound, after the first key');

    // Hidden in level one: the game stands still, then goes on where it was.
    await game('zarvellDriver.level === 1 && zarvellDriver.frame >= 300');
    for (const [name, leave, back] of [
      ['hidden', () => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
        document.dispatchEvent(new Event('visibilitychange'));
      }, () => {
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      }],
      ['without the focus', () => window.dispatchEvent(new Event('blur')),
       () => window.dispatchEvent(new Event('focus'))],
    ]) {
      await page.evaluate(leave);
      await game('Module.zarvell.pendingWake !== null');
      const held = await page.evaluate(() => new Promise(resolve => {
        const Z = Module.zarvell, shown = Z.presents, clock = Z.now(), frame = zarvellDriver.frame;
        // Twenty turns of the page's timers: the game must not move in any of them.
        let turns = 0;
        const look = () => {
          if (++turns < 20 && Z.presents === shown) return setTimeout(look, 10);
          resolve({moved: Z.presents - shown, clockMoved: Z.now() - clock, audio: Z.audio.state, frame});
        };
        look();
      }));
      check(held.moved === 0 && held.clockMoved === 0 && held.audio === 'suspended',
            `the game pauses while the page is ${name} (frames shown ${held.moved}, clock moved ` +
            `${held.clockMoved} ms, audio ${held.audio})`);
      await page.evaluate(back);
      await game(`zarvellDriver.frame > ${held.frame} || zarvellDriver.level > 1`);
      check(true, `and goes on when the page is back`);
    }

    await game('zarvellDriver.ended', 240000);
    const d = await page.evaluate(() => zarvellDriver);
    for (const n of [1, 2, 3]) {
      check(d.frames[n] === runs[n].frames && d.locations[n] === runs[n].location,
            `level ${n} finished after ${d.frames[n]} frames at ${d.locations[n]} ` +
            `(desktop: ${runs[n].frames} frames at ${runs[n].location})`);
      check(d.checked[n] === hashes[n].length && d.differing[n].length === 0,
            `level ${n}: the canvas shows the desktop's pixels in ${d.checked[n] - d.differing[n].length} ` +
            `of ${hashes[n].length} frames` + (d.differing[n].length ? `; first differing frame ${d.differing[n][0]}` : ''));
    }

    // The end screen, Enter back to the title, then Escape ends the game.
    await page.keyboard.down('Enter');
    await game('zarvellDriver.backAtTitle === true');
    await page.keyboard.up('Enter');
    await page.keyboard.down('Escape');
    await game('!document.getElementById("message").hidden');
    await page.keyboard.up('Escape');
    const end = await page.evaluate(() => ({text: document.getElementById('message-text').textContent,
                                            again: !document.getElementById('again').hidden}));
    check(end.text === 'The game has ended.' && end.again,
          `Escape ends the game: "${end.text}"${end.again ? ' with Start again' : ''}`);
    await page.click('#again');
    await game('window.Module && Module.zarvell && Module.zarvell.presents >= 3');
    check(await page.evaluate(() => document.getElementById('message').hidden), 'Start again shows the title');

    check(problems.length === 0, 'no errors in the console' + (problems.length ? ':\n  ' + problems.join('\n  ') : ''));

    // What a player sees when the game cannot start: a message, never a blank canvas.
    for (const [what, address, prepare] of [
      ['without its data file', url + 'missing-data/', () => {}],
      ['in a browser without WebAssembly', url, () => { delete window.WebAssembly; }],
    ]) {
      const broken = await browser.newPage();
      await broken.evaluateOnNewDocument(prepare);
      await broken.goto(address);
      await broken.waitForFunction(() => !document.getElementById('message').hidden &&
                                         /could not|cannot|stopped/.test(document.getElementById('message-text').textContent),
                                   {timeout: 60000, polling: 50});
      const said = await broken.evaluate(() => document.getElementById('message-text').textContent);
      check(true, `${what}, the page says: "${said}"`);
      await broken.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  if (failures > 0) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('all checks passed');
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

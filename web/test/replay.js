// What the browser test and the browser figures share: the recorded runs, a static server, and the driver inside the page.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
const golden = path.join(root, 'tests', 'levels', 'golden');

// A recorded run (levelN.demo): seed, frames, location and the keys of every
// frame (bits R L U D C), read by the game's own demo reader through the
// native golden_keys program (ZARVELL2_GOLDEN_KEYS, or the one in build/).
function readGolden(number) {
  const program = process.env.ZARVELL2_GOLDEN_KEYS || path.join(root, 'build', 'tests', 'golden_keys');
  const file = path.join(golden, `level${number}.demo`);
  const run = childProcess.spawnSync(program, [file], {encoding: 'utf8', maxBuffer: 1 << 24});
  if (run.error) throw new Error(`${program}: ${run.error.message} (build the native tests first)`);
  if (run.status !== 0) throw new Error(`${program} ${file}: ${run.stderr.trim()}`);
  return JSON.parse(run.stdout);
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

// Serves the built site on a free port, as any static host would. The
// server's `folder` may be changed (a new version of the site), `copies` may
// map a path ('/a/') to another folder (two copies of the site on one origin),
// and with `offline` set it answers nothing at all, as a network that is gone.
// With `line` set ({latency: ms, bytesPerSecond}) every answer comes after
// the latency, and all of them share one line of that speed, in 16 KiB steps:
// a slow network as the page and its service worker would share it.
function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg'};
  const server = http.createServer((request, response) => {
    if (server.offline) {
      request.socket.destroy();
      return;
    }
    let folder = server.folder;
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const copy = Object.keys(server.copies).find(prefix => name.startsWith(prefix));
    if (copy) {
      folder = server.copies[copy];
      name = name.slice(copy.length - 1);
    }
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
    if (server.line) sendOnLine(server, fs.readFileSync(file), response);
    else fs.createReadStream(file).pipe(response);
  });
  server.folder = folder;
  server.copies = {};
  server.offline = false;
  server.line = null;
  server.lineFree = 0;
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Sends `data` over the server's shared slow line: each step waits for the
// line to be free of the steps before it, whichever answer they belong to.
function sendOnLine(server, data, response) {
  const {latency, bytesPerSecond} = server.line;
  let at = 0;
  const step = () => {
    if (at >= data.length) {
      response.end();
      return;
    }
    const chunk = data.subarray(at, at + 16384);
    at += chunk.length;
    const now = Date.now();
    server.lineFree = Math.max(server.lineFree, now) + chunk.length * 1000 / bytesPerSecond;
    setTimeout(() => {
      response.write(chunk);
      step();
    }, server.lineFree - now);
  };
  setTimeout(step, latency);
}

// Runs in the page before the game: takes its frames as they are shown.
function installDriver(data) {
  const MODE_LEVEL = 0, MODE_INTRO = 1, MODE_TITLE = 2, MODE_PAUSE = 3;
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
    if (d.onShown) d.onShown(mode, d.prevMode);
    if (d.prevMode === MODE_LEVEL && mode !== MODE_PAUSE) {
      // The frame just shown was frame d.frame of level play (a frame that
      // went into the pause as it began, when the player had left, was not).
      // Without hashes (the figures) no frame is hashed: hashing costs more than the frame.
      const want = data.hashes ? data.hashes[d.level][d.frame] : undefined;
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
    // The recordings start each level from its seed: seed before the build
    // (not with noSeed, where the game's own demo keeps the generator).
    if (!data.noSeed && mode === MODE_INTRO && level >= 1 && level <= 3 && !d.seeded[level]) {
      M._srand(data.seeds[level]);
      d.seeded[level] = true;
    }
    if (mode === MODE_LEVEL && d.prevMode === MODE_INTRO) {
      d.level = level;
      d.frame = 0;
    }
    const keys = data.keys[d.level] || [];
    // Without noHold the driver holds the recorded keys itself; with it, a
    // test feeds them its own way (touch, a pad) from afterShown.
    if (!data.noHold) hold(mode === MODE_LEVEL && d.frame < keys.length ? keys[d.frame] : 0);
    if (d.afterShown) d.afterShown(mode);
    if (mode === MODE_INTRO && level === 4) d.ended = true;
    if (d.ended && mode === MODE_TITLE) {
      // Back at the title: let go of the Enter that left the end screen, or it would start again.
      M.HEAPU8[M._SDL_GetKeyState(0) + 13] = 0;
      d.backAtTitle = true;
    }
    d.prevMode = mode;
  }
}

// The data installDriver needs: each level's seed and keys, and (for the test) the screen hashes.
function replayData(withHashes) {
  const data = {seeds: {}, keys: {}, hashes: withHashes ? readHashes() : null};
  const runs = {};
  for (const n of [1, 2, 3]) {
    runs[n] = readGolden(n);
    data.seeds[n] = runs[n].seed;
    data.keys[n] = runs[n].keys;
  }
  return {runs, data};
}

// The flags for Debian's Chromium as root, headless, with a fresh profile.
function chromiumArgs(profile) {
  return ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
          '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
}

module.exports = {readGolden, readHashes, serve, installDriver, replayData, chromiumArgs,
                  CHROMIUM: process.env.ZARVELL2_CHROMIUM || '/usr/bin/chromium'};

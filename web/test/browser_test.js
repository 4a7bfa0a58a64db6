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
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build-web'));
const MODE_TITLE = 2, MODE_PAUSE = 3;

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

async function main() {
  const {runs, data} = replayData(true);
  const hashes = data.hashes;

  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // As a browser on a desktop: sound only after a gesture of the player.
    args: [...chromiumArgs(profile), '--autoplay-policy=user-gesture-required'],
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
    // True once the expression holds, false if it never does within the time.
    const comes = (expression, timeout = 60000) => game(expression, timeout).then(() => true, () => false);
    await game('window.Module && Module.zarvell && Module.zarvell.presents >= 3');
    const before = await page.evaluate(() => ({state: Module.zarvell.audio && Module.zarvell.audio.state,
                                               calls: Module.zarvell.audioCalls}));
    check(before.state === 'suspended' && before.calls === 0,
          `no sound before the first key (audio ${before.state}, ${before.calls} callbacks)`);

    await page.keyboard.down('Enter');
    await game(`Module.HEAP32[Module._mode >> 2] !== ${MODE_TITLE}`);
    await page.keyboard.up('Enter');
    check(await comes('Module.zarvell.audibleCalls > 0'),
          'the music\'s audio callback runs, and mixes sound, after the first key');

    // Leaving the page in level one: the game goes into its own pause, as on
    // the desktop, and p goes on from there; the run must still replay.
    const paused = `Module.HEAP32[Module._mode >> 2] === ${MODE_PAUSE}`;
    const resume = async () => {
      const frame = await page.evaluate(() => zarvellDriver.frame);
      await page.keyboard.down('p');
      const goes = await comes(`zarvellDriver.frame > ${frame} || zarvellDriver.level > 1`);
      await page.keyboard.up('p');
      return goes;
    };
    await game('zarvellDriver.level === 1 && zarvellDriver.frame >= 300');

    // Hidden: the game stands still altogether (a hidden page's timers are slowed).
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await game('Module.zarvell.pendingWake !== null');
    const held = await page.evaluate(() => new Promise(resolve => {
      const Z = Module.zarvell, shown = Z.presents, clock = Z.now();
      // Twenty turns of the page's timers: the game must not move in any of them.
      let turns = 0;
      const look = () => {
        if (++turns < 20 && Z.presents === shown) return setTimeout(look, 10);
        resolve({moved: Z.presents - shown, clockMoved: Z.now() - clock, audio: Z.audio.state});
      };
      look();
    }));
    check(held.moved === 0 && held.clockMoved === 0 && held.audio === 'suspended',
          `the game stands still while the page is hidden (frames shown ${held.moved}, clock moved ` +
          `${held.clockMoved} ms, audio ${held.audio})`);
    await page.evaluate(() => {
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    check(await comes(paused), 'shown again, the game is in its pause');
    check(await resume(), 'and p goes on');

    // Without the focus (another window in front): the game pauses itself at once.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    check(await comes(paused), 'without the focus, the game pauses');
    const still = await page.evaluate(() => new Promise(resolve => {
      const Z = Module.zarvell, shown = Z.presents, frame = zarvellDriver.frame;
      const look = () => {
        if (Z.presents < shown + 20) return setTimeout(look, 10);
        resolve({frames: Z.presents - shown, played: zarvellDriver.frame - frame});
      };
      look();
    }));
    check(still.played === 0, `and plays no frame in ${still.frames} frames shown (played ${still.played})`);
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    check(await resume(), 'back, p goes on');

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
    for (const [what, address, prepare, says] of [
      ['without its data file', url + 'missing-data/', () => {}, /zarvell2\.data/],
      ['in a browser without WebAssembly', url, () => { delete window.WebAssembly; }, /no WebAssembly/],
      // As an older browser: it knows WebAssembly but none of its SIMD instructions.
      ['in a browser without WebAssembly SIMD', url, () => {
        const validate = WebAssembly.validate;
        WebAssembly.validate = bytes => !new Uint8Array(bytes).includes(0xfd) && validate(bytes);
      }, /lacks SIMD/],
    ]) {
      const broken = await browser.newPage();
      await broken.evaluateOnNewDocument(prepare);
      await broken.goto(address);
      const told = await broken.waitForFunction(
        () => !document.getElementById('message').hidden &&
              /could not|cannot|stopped/.test(document.getElementById('message-text').textContent),
        {timeout: 60000, polling: 50}).then(() => true, () => false);
      const said = await broken.evaluate(() => document.getElementById('message-text').textContent);
      check(told && says.test(said), `${what}, the page says: "${said}"`);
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

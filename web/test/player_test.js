// The browser build for every player, in Debian's Chromium: touch controls, a pad, offline play, kept settings, runs saved and played.
//
// Usage: node web/test/player_test.js <built site folder>
// The page's layout and screens on touch are in touch_test.js.
// Every check runs on each viewport of VIEWPORTS: a desktop window and a
// 390x844 phone turned to landscape. The recorded level-one run is fed through
// the touch controls and through a pad, frame by frame, and the canvas must
// show the desktop's frames (tests/levels/golden/screens.txt), as it does for
// the keyboard in browser_test.js. ZARVELL2_DESKTOP names the desktop game
// (build/zarvell2 by default), which plays the runs saved in the page.
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const desktop = process.env.ZARVELL2_DESKTOP || path.join(root, 'build', 'zarvell2');
const MODE_LEVEL = 0, MODE_TITLE = 2, MODE_PAUSE = 3;
const KEY = {right: 275, left: 276, up: 273, down: 274, c: 99, enter: 13, p: 112};
// The recorded keys' bits (R L U D C) and the touch control each is held on.
const BIT_CONTROL = [['walk right', 1], ['walk left', 1], ['jump', 2], ['end jump', 2], ['assist', 3]];
const FRAMES = 240;   // level-one frames fed by touch or pad and compared with the desktop's

const VIEWPORTS = [
  ['a desktop window', {width: 1024, height: 640}],
  ['a 390x844 phone turned to landscape',
   {width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 2}],
];

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

const {runs, data} = replayData(true);

// A new browser context. Right after a context with service workers is
// closed, Chromium now and then answers the next one's creation with "Session
// with given id not found" while it still takes the old one's workers down;
// the browser is well, and the same request a moment later succeeds.
async function newContext(browser) {
  for (let tries = 1; ; tries++) {
    try {
      return await browser.createBrowserContext();
    } catch (error) {
      if (tries === 5 || !/Session with given id not found/.test(error.message)) throw error;
      console.log(`(a new browser context refused: ${error.message}; asked again)`);
      await new Promise(resolve => setTimeout(resolve, 100 * tries));
    }
  }
}

// A page of its own browser context (its own storage and service workers),
// with the driver in it; `extra` runs before the page's scripts too.
async function open(browser, url, viewport, {noHold = false, noSeed = false, extra = null, context = null} = {}) {
  const ctx = context || await newContext(browser);
  const page = await ctx.newPage();
  await page.setViewport(viewport);
  const problems = [];
  page.on('pageerror', error => problems.push('page error: ' + error.message));
  page.on('console', message => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  await page.evaluateOnNewDocument(installDriver, {...data, noHold, noSeed});
  if (extra) await page.evaluateOnNewDocument(extra.fn, extra.arg);
  await page.goto(url);
  return {page, context: ctx, problems};
}

const until = (page, expression, timeout = 60000) =>
  page.waitForFunction(expression, {timeout, polling: 20}).then(() => true, () => false);
const started = page => until(page, 'window.Module && Module.zarvell && Module.zarvell.presents >= 3');
const mode = page => page.evaluate(() => Module.HEAP32[Module._mode >> 2]);

// The level-one frames the driver compared with the desktop's, and how many differed.
async function compared(page) {
  return page.evaluate(() => ({checked: zarvellDriver.checked[1], differing: zarvellDriver.differing[1].slice(),
                              frame: zarvellDriver.frame}));
}

// ---- touch ----

// Holds the game at the end of each level-one frame whose recorded keys
// differ from those the thumbs hold, until the test has moved its thumbs.
function gateInPage(frames) {
  window.addEventListener('DOMContentLoaded', () => {
    const d = window.zarvellDriver;
    d.held = 0;
    d.wanted = null;
    d.afterShown = mode => {
      if (mode !== 0 || d.level !== 1) return;
      const keys = d.frame < frames ? (window.zarvellKeys[d.frame] || 0) : 0;
      if (keys === d.held) return;
      d.wanted = keys;
      Module.zarvell.held = true;
    };
    d.release = () => {
      const Z = Module.zarvell;
      d.held = d.wanted;
      d.wanted = null;
      Z.held = false;
      const wake = Z.pendingWake;
      Z.pendingWake = null;
      if (wake) Z.task(wake);
    };
  });
}

async function centreOf(page, label) {
  return page.evaluate(name => {
    const b = document.querySelector(`#touch button[aria-label^="${name}"]`);
    const r = b.getBoundingClientRect();
    return {x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2)};
  }, label);
}

// Puts thumbs (id -> control name) on the screen through CDP, which takes
// every point on the screen with touchStart and touchMove, and the points
// lifted with touchEnd: thumbs lifted, then thumbs put down, then thumbs
// sliding to another control.
async function thumbs(page, cdp, placed, previous) {
  const at = async list => {
    const points = [];
    for (const [id, label] of Object.entries(list)) points.push({...(await centreOf(page, label)), id: Number(id)});
    return points;
  };
  const stay = Object.fromEntries(Object.entries(previous).filter(([id]) => id in placed));
  const lifted = Object.fromEntries(Object.entries(previous).filter(([id]) => !(id in placed)));
  if (Object.keys(lifted).length)
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: await at(lifted)});
  const down = {...stay};
  for (const id of Object.keys(placed)) if (!(id in stay)) down[id] = placed[id];
  if (Object.keys(down).length > Object.keys(stay).length)
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: await at(down)});
  if (Object.keys(placed).some(id => id in stay && stay[id] !== placed[id]))
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: await at(placed)});
}

function placement(bits) {
  const placed = {};
  BIT_CONTROL.forEach(([label, thumb], bit) => { if ((bits >> bit) & 1) placed[thumb] = label; });
  return placed;
}

const keyHeld = (page, key) => page.evaluate(k => Module.HEAPU8[Module._SDL_GetKeyState(0) + k], key);

async function touchCase(browser, url, [name, viewport]) {
  const touchViewport = {...viewport, hasTouch: true};
  const keys = data.keys[1];
  const {page, context, problems} = await open(browser, url + '?clock=steps', touchViewport, {
    noHold: true, extra: {fn: (k, n) => { window.zarvellKeys = k; }, arg: keys}});
  await page.evaluateOnNewDocument(gateInPage, FRAMES);
  await page.reload();
  const cdp = await page.createCDPSession();
  await started(page);
  const thumbSized = () => page.evaluate(() => [...document.querySelectorAll('#touch button')]
    .filter(b => b.offsetParent !== null && b.getBoundingClientRect().width >= 44).map(b => b.getAttribute('aria-label')));
  const named = await thumbSized();
  const wanted = ['walk left', 'walk right', 'jump', 'end jump', 'start'];
  check(wanted.every(w => named.includes(w)) && named.some(n => /^set-up/.test(n)) && named.includes('bests'),
        `${name}: the title's touch controls show, thumb-sized, named ${named.join(', ')}`);
  const before = await page.evaluate(() => Module.zarvell.audio && Module.zarvell.audio.state);
  // start: a tap on the title
  await thumbs(page, cdp, {1: 'start'}, {});
  check(await until(page, `Module.HEAP32[Module._mode >> 2] !== ${MODE_TITLE}`), `${name}: "start" leaves the title`);
  await thumbs(page, cdp, {}, {1: 'start'});
  await until(page, 'document.getElementById("touch").dataset.screen === "play"');
  const inPlay = await thumbSized();
  check(['walk left', 'walk right', 'jump', 'end jump', 'pause', 'start'].every(w => inPlay.includes(w)) &&
        inPlay.some(n => /^assist/.test(n)), `${name}: in play the touch controls show, thumb-sized, named ${inPlay.join(', ')}`);
  const after = await page.evaluate(() => Module.zarvell.audio && Module.zarvell.audio.state);
  check(before === 'suspended' && after === 'running', `${name}: the sound starts with the first touch (${before} -> ${after})`);
  // The recorded run's keys, on the thumbs.
  let held = {};
  for (;;) {
    const ready = await until(page, `zarvellDriver.wanted !== null || zarvellDriver.frame >= ${FRAMES}`);
    if (!ready) break;
    const wantedBits = await page.evaluate(() => zarvellDriver.wanted);
    if (wantedBits === null) break;
    const placed = placement(wantedBits);
    await thumbs(page, cdp, placed, held);
    held = placed;
    await page.evaluate(() => zarvellDriver.release());
  }
  await until(page, `zarvellDriver.frame >= ${FRAMES}`);
  const c = await compared(page);
  const off = c.differing.filter(f => f < FRAMES);
  check(c.checked >= FRAMES && off.length === 0,
        `${name}: walk right held and jump tapped by touch show the desktop's frames in ` +
        `${FRAMES - off.length} of ${FRAMES} level-one frames` + (off.length ? ` (first differing ${off[0]})` : ''));
  // A thumb sliding from one control to the next: the first key up, the next down.
  await page.evaluate(() => { zarvellDriver.afterShown = null; zarvellDriver.release(); });
  await thumbs(page, cdp, {1: 'walk right'}, held);
  const slides = [['walk right', 'walk left', KEY.right, KEY.left], ['walk left', 'walk right', KEY.left, KEY.right]];
  for (const [from, to, up, down] of slides) {
    await thumbs(page, cdp, {1: to}, {1: from});
    const moved = await until(page, `Module.HEAPU8[Module._SDL_GetKeyState(0) + ${up}] === 0 && ` +
                                    `Module.HEAPU8[Module._SDL_GetKeyState(0) + ${down}] === 1`);
    check(moved, `${name}: a thumb sliding from "${from}" to "${to}" lets go of the one and holds the other`);
  }
  await thumbs(page, cdp, {}, {1: 'walk right'});
  await leavingLetsGo(page, cdp, name);
  // A key of the keyboard: the controls step back.
  await page.keyboard.press('ArrowLeft');
  check(await until(page, 'document.getElementById("touch").classList.contains("faded")'),
        `${name}: the controls fade once the keyboard is used`);
  check(problems.length === 0, `${name}: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// Keys held when the page loses the player: their release happens elsewhere
// and never reaches the page. Everything held is let go of, as the desktop
// game's SDL does: walk right held on a thumb and jump on the keyboard, then
// the focus goes to another window, or the page is hidden, or the touch is
// cancelled. Back (and p pressed where the game paused) the player stands still.
const LEAVINGS = [
  ['another window takes the focus', true,
   () => window.dispatchEvent(new Event('blur')), () => window.dispatchEvent(new Event('focus'))],
  ['the page is hidden', true,
   () => {
     Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
     document.dispatchEvent(new Event('visibilitychange'));
   },
   () => {
     delete document.hidden;
     document.dispatchEvent(new Event('visibilitychange'));
   }],
  ['the touch is cancelled', false, null, null],
];

async function leavingLetsGo(page, cdp, name) {
  const held = () => page.evaluate(keys => {
    const state = Module._SDL_GetKeyState(0);
    return {keys: keys.filter(k => Module.HEAPU8[state + k]),
            controls: [...document.querySelectorAll('#touch button.held')].map(b => b.getAttribute('aria-label'))};
  }, [KEY.right, KEY.up]);
  const frames = () => page.evaluate(() => Module.zarvell.presents);
  for (const [how, pauses, leave, back] of LEAVINGS) {
    const keyboard = pauses;   // a cancelled touch lets go of the thumbs, not of the keyboard
    const right = await centreOf(page, 'walk right'), jump = await centreOf(page, 'jump');
    const points = [{...right, id: 7}];
    if (!keyboard) points.push({...jump, id: 8});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points});
    if (keyboard) await page.keyboard.down('ArrowUp');
    const before = await until(page, `Module.HEAPU8[Module._SDL_GetKeyState(0) + ${KEY.right}] === 1 && ` +
                                     `Module.HEAPU8[Module._SDL_GetKeyState(0) + ${KEY.up}] === 1`);
    if (leave) await page.evaluate(leave);
    else await cdp.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
    // A hidden page's game stands still: what it holds shows once it is back.
    if (back) await page.evaluate(back);
    await until(page, `Module.zarvell.presents > ${await frames() + 2}`);
    const after = await held();
    if (pauses) {
      await until(page, `Module.HEAP32[Module._mode >> 2] === ${MODE_PAUSE}`);
      await page.keyboard.press('p');
    }
    const playing = await until(page, `Module.HEAP32[Module._mode >> 2] === ${MODE_LEVEL}`);
    // How far the picture scrolls right, frame by frame, in the next 25 (a
    // death, which takes it back, is not walking).
    await page.evaluate(() => {
      const d = zarvellDriver, at = () => Module.HEAP32[Module._location >> 2];
      d.walked = 0;
      d.last = at();
      d.onShown = () => {
        const now = at();
        if (now > d.last) d.walked += now - d.last;
        d.last = now;
      };
    });
    await until(page, `Module.zarvell.presents > ${await frames() + 25}`);
    const walked = await page.evaluate(() => { zarvellDriver.onShown = null; return zarvellDriver.walked; });
    check(before && playing && after.keys.length === 0 && after.controls.length === 0 && walked === 0,
          `${name}: walk right and jump held when ${how}: all let go of (held after: ` +
          `${JSON.stringify(after)}); back in play, the player walked ${walked} in 25 frames`);
    // The thumbs and the key lifted for real: nothing more happens.
    if (leave) await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    if (keyboard) await page.keyboard.up('ArrowUp');
  }
}

async function noTouchCase(browser, url) {
  const {page, context} = await open(browser, url + '?clock=steps', {width: 1024, height: 640});
  await started(page);
  const seen = await page.evaluate(() => ({element: !!document.getElementById('touch'),
                                           buttons: document.querySelectorAll('button[aria-label="walk right"]').length}));
  const tree = await page.accessibility.snapshot();
  const said = JSON.stringify(tree);
  check(!seen.element && seen.buttons === 0 && !/walk right/.test(said),
        'without a touch screen there are no touch controls, on the page or for a screen reader');
  await context.close();
}

// ---- pad ----

// Stands in for navigator.getGamepads: no pad until the test connects one;
// then the buttons and axes the test (or the driver, each frame) sets.
function fakePad(layout) {
  const pad = window.zarvellPad = {connected: false, buttons: new Array(17).fill(0), axes: [0, 0, 0, 0]};
  navigator.getGamepads = () => pad.connected
    ? [{id: 'Test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        buttons: pad.buttons.map(v => ({pressed: v > 0.5, touched: v > 0.5, value: v})), axes: pad.axes.slice()}, null, null, null]
    : [null, null, null, null];
  window.addEventListener('DOMContentLoaded', () => {
    const d = window.zarvellDriver;
    d.afterShown = mode => {
      if (d.level !== 1 || mode !== 0) return;
      const bits = d.frame < window.zarvellFrames ? window.zarvellKeys[d.frame] : 0;
      pad.buttons.fill(0);
      pad.axes.fill(0);
      const right = bits & 1, left = bits & 2, up = bits & 4, down = bits & 8;
      if (layout === 'd-pad') {
        pad.buttons[15] = right ? 1 : 0;
        pad.buttons[14] = left ? 1 : 0;
        pad.buttons[13] = down ? 1 : 0;
      } else {
        pad.axes[0] = right ? 1 : left ? -1 : 0;
        pad.axes[1] = down ? 1 : 0;
      }
      pad.buttons[0] = up ? 1 : 0;   // the bottom button jumps
    };
  });
}

async function padCase(browser, url, [name, viewport], layout) {
  const keys = data.keys[1];
  // The pad has no assist: its frames end before the run first holds c.
  const frames = Math.min(FRAMES, keys.findIndex(bits => bits & 16));
  const {page, context, problems} = await open(browser, url + '?clock=steps', viewport, {
    noHold: true, extra: {fn: ([k, n]) => { window.zarvellKeys = k; window.zarvellFrames = n; }, arg: [keys, frames]}});
  await page.evaluateOnNewDocument(fakePad, layout);
  await page.reload();
  await started(page);
  // Plugged in once the title shows.
  await page.evaluate(() => {
    zarvellPad.connected = true;
    window.dispatchEvent(new Event('gamepadconnected'));
    zarvellPad.buttons[9] = 1;
  });
  check(await until(page, `Module.HEAP32[Module._mode >> 2] !== ${MODE_TITLE}`),
        `${name}, ${layout}: a pad connected after the page opened leaves the title on start`);
  await page.evaluate(() => { zarvellPad.buttons[9] = 0; });
  await until(page, `zarvellDriver.level === 1 && zarvellDriver.frame >= ${frames}`);
  const c = await compared(page);
  const off = c.differing.filter(f => f < frames);
  check(c.checked >= frames && off.length === 0,
        `${name}, ${layout}: the run walked and jumped on the pad shows the desktop's frames in ` +
        `${frames - off.length} of ${frames} level-one frames` + (off.length ? ` (first differing ${off[0]})` : ''));
  // start is p in play: the game pauses.
  await page.evaluate(() => { zarvellDriver.afterShown = null; zarvellPad.buttons[9] = 1; });
  check(await until(page, `Module.HEAP32[Module._mode >> 2] === ${MODE_PAUSE}`), `${name}, ${layout}: start pauses in play`);
  check(await page.evaluate(() => document.getElementById('touch') === null ||
                                  document.getElementById('touch').classList.contains('faded')),
        `${name}, ${layout}: touch controls, if any, fade once the pad is used`);
  check(problems.length === 0, `${name}, ${layout}: no errors` + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

module.exports = {check, open, newContext, until, started, mode, desktop, root};

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true,
                                          args: [...chromiumArgs(profile), '--autoplay-policy=user-gesture-required']});
  // A browser that ends in the middle (a crash) is said so at once, rather
  // than only as the next case's failure to open a page.
  let closing = false;
  browser.on('disconnected', () => { if (!closing) check(false, 'the browser ended before the tests did'); });
  const {keptCase, demoCase, twoTabsCase, storageCase, twoCopiesCase, bigDemoCase} = require('./kept_test');
  // ZARVELL2_WEB_CASES="touch pad" runs those groups alone.
  const GROUPS = [
    ['touch', async () => {
      await noTouchCase(browser, url);
      const {titleCase, layoutCase, setupCase, bestsCase, maskableCase, LAYOUTS} = require('./touch_test');
      await titleCase(browser, url);
      for (const viewport of LAYOUTS) await layoutCase(browser, url, viewport);
      await setupCase(browser, url);
      await bestsCase(browser, url);
      await maskableCase(browser, url);
      for (const viewport of VIEWPORTS) await touchCase(browser, url, viewport);
    }],
    ['pad', async () => {
      for (const viewport of VIEWPORTS)
        for (const layout of ['d-pad', 'left stick']) await padCase(browser, url, viewport, layout);
    }],
    ['kept', async () => {
      for (const viewport of VIEWPORTS) await keptCase(browser, server, url, viewport, site);
      await twoCopiesCase(browser, server, url, site);
      await twoTabsCase(browser, url);
      await storageCase(browser, url);
    }],
    ['demos', async () => {
      for (const viewport of VIEWPORTS) await demoCase(browser, url, viewport);
      await bigDemoCase(browser, url);
    }],
  ];
  const only = (process.env.ZARVELL2_WEB_CASES || '').split(/\s+/).filter(Boolean);
  try {
    for (const [group, run] of GROUPS) if (only.length === 0 || only.includes(group)) await run();
  } finally {
    closing = true;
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

if (require.main === module) {
  main().catch(error => {
    console.error(error);
    process.exit(1);
  });
}

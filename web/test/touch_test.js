// The page on a touch screen, in Debian's Chromium with touch on phone viewports: the title's tap words, the buttons' names and places, the set-up and the bests by touch, the maskable icon.
//
// Run from player_test.js (the "touch" group).
'use strict';

const SETTINGS = '/home/player/.config/zarvell2/settings.conf';
const MODE_TITLE = 2, MODE_KEYS = 4, MODE_BESTS = 5;

function t() {
  return require('./player_test');
}

const LANDSCAPE = {width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 2};
// Phones and a tablet, each way up: no control may cover the game's picture on any.
const LAYOUTS = [
  ['a 390x844 phone turned to landscape', LANDSCAPE],
  ['a 390x844 phone held upright', {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2}],
  ['a 360x640 phone turned to landscape', {width: 640, height: 360, isMobile: true, hasTouch: true, isLandscape: true}],
  ['a 360x640 phone held upright', {width: 360, height: 640, isMobile: true, hasTouch: true}],
  ['a 1024x768 tablet turned to landscape', {width: 1024, height: 768, isMobile: true, hasTouch: true, isLandscape: true}],
];

// Every control showing (the touch buttons and the page's own) with its
// rectangle, the canvas's, and the viewport's size.
const layout = page => page.evaluate(() => {
  const box = r => ({left: r.left, top: r.top, right: r.right, bottom: r.bottom});
  const controls = [...document.querySelectorAll('#touch button, #bar button, #bar label')]
    .filter(b => b.offsetParent !== null || getComputedStyle(b).position === 'fixed')
    .filter(b => b.getBoundingClientRect().width > 0)
    .map(b => ({name: b.getAttribute('aria-label') || b.textContent.trim(), ...box(b.getBoundingClientRect())}));
  return {controls, canvas: box(document.getElementById('canvas').getBoundingClientRect()),
          width: innerWidth, height: innerHeight};
});

// The controls that cover any of the canvas, or reach out of the screen.
function misplaced({controls, canvas, width, height}) {
  const over = c => Math.min(c.right, canvas.right) - Math.max(c.left, canvas.left) > 0.5 &&
                    Math.min(c.bottom, canvas.bottom) - Math.max(c.top, canvas.top) > 0.5;
  const out = c => c.left < -0.5 || c.top < -0.5 || c.right > width + 0.5 || c.bottom > height + 0.5;
  return controls.filter(c => over(c) || out(c))
    .map(c => `${c.name} [${Math.round(c.left)},${Math.round(c.top)} - ${Math.round(c.right)},${Math.round(c.bottom)}]`);
}

const showing = page => page.evaluate(() => [...document.querySelectorAll('#touch button')]
  .filter(b => b.offsetParent !== null).map(b => b.getAttribute('aria-label')));

async function centreOf(page, name) {
  return page.evaluate(label => {
    const b = [...document.querySelectorAll('#touch button')]
      .find(x => x.offsetParent !== null && x.getAttribute('aria-label').startsWith(label));
    if (!b) return null;
    const r = b.getBoundingClientRect();
    return {x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2)};
  }, name);
}

// A tap of a thumb on a control: down for two frames of the game, then up for two.
async function tap(page, cdp, name) {
  const {until} = t();
  const at = await centreOf(page, name);
  if (!at) return false;
  const frames = () => page.evaluate(() => Module.zarvell.presents);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 1}]});
  await until(page, `Module.zarvell.presents > ${await frames() + 2}`);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await until(page, `Module.zarvell.presents > ${await frames() + 2}`);
  return true;
}

// Whether the canvas shows, pixel for pixel, the picture file `name` of the game's data.
const canvasShows = (page, name) => page.evaluate(async file => {
  const bytes = Module.zarvellFiles.read(file);
  if (!bytes) return 'no ' + file;
  const picture = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const scratch = new OffscreenCanvas(picture.width, picture.height);
  const context = scratch.getContext('2d');
  context.drawImage(picture, 0, 0);
  const want = context.getImageData(0, 0, picture.width, picture.height).data;
  const shown = Module.canvas.getContext('2d').getImageData(0, 0, Module.canvas.width, Module.canvas.height).data;
  if (want.length !== shown.length) return 'sizes differ';
  let differing = 0;
  for (let i = 0; i < want.length; i++) if (want[i] !== shown[i]) differing++;
  return differing === 0 ? true : differing + ' bytes differ';
}, 'data/art/' + name);

// Waits, frame by frame (up to 50), for the canvas to show the picture
// file `name`; true once it does, else what differed last.
async function shows(page, name) {
  const {until} = t();
  let seen = '';
  for (let i = 0; i < 50 && seen !== true; i++) {
    seen = await canvasShows(page, name);
    if (seen !== true) await until(page, `Module.zarvell.presents > ${await page.evaluate(() => Module.zarvell.presents)}`);
  }
  return seen;
}

// The title on a touch screen: the picture that names the page's buttons
// (not "Press Enter" and F1), the title's buttons beside it; once the
// keyboard is used, the keyboard's title again.
async function titleCase(browser, url) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url + '?clock=steps', LANDSCAPE);
  await started(page);
  const seen = await shows(page, 'title-touch.png');
  check(seen === true, `the title on a touch screen is the one that says what to tap (title-touch.png: ${seen})`);
  const named = await showing(page);
  const title = ['walk left', 'walk right', 'end jump', 'jump', 'start', 'set-up', 'bests'];
  check(title.every(w => named.some(n => n.startsWith(w))) && !named.some(n => /^(pause|assist|choose|back)/.test(n)),
        `the title's touch buttons are start, set-up and bests beside the arrows: ${named.join(', ')}`);
  await page.keyboard.press('ArrowLeft');
  const back = await shows(page, 'title.png');
  check(back === true, `once the keyboard is used, the title is the keyboard's again (title.png: ${back})`);
  check(problems.length === 0, 'the touch title: no errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// On each phone and tablet, each way up: on the title and in play, the
// controls lie beside or under the picture, none over it, all on the screen;
// in play the assist button reads "assist".
async function layoutCase(browser, url, [name, viewport]) {
  const {check, open, until, started} = t();
  const {page, context} = await open(browser, url + '?clock=steps', viewport);
  await started(page);
  const cdp = await page.createCDPSession();
  await until(page, 'document.getElementById("touch").dataset.screen === "title"');
  const onTitle = await layout(page);
  check(onTitle.controls.length >= 9 && misplaced(onTitle).length === 0,
        `${name}, the title: ${onTitle.controls.length} controls, none over the picture or off the screen` +
        (misplaced(onTitle).length ? ': ' + misplaced(onTitle).join('; ') : ''));
  await tap(page, cdp, 'start');
  check(await until(page, `Module.HEAP32[Module._mode >> 2] !== ${MODE_TITLE} && ` +
                          'document.getElementById("touch").dataset.screen === "play"'), `${name}: "start" leaves the title`);
  const inPlay = await layout(page);
  check(inPlay.controls.length >= 9 && misplaced(inPlay).length === 0,
        `${name}, in play: ${inPlay.controls.length} controls, none over the picture or off the screen` +
        (misplaced(inPlay).length ? ': ' + misplaced(inPlay).join('; ') : ''));
  const assist = await page.evaluate(() => {
    const b = document.querySelector('#touch button.assist');
    return {text: b.textContent.trim(), label: b.getAttribute('aria-label'), shown: b.offsetParent !== null};
  });
  check(assist.shown && assist.text === 'assist' && /^assist/.test(assist.label),
        `${name}: the assist button reads "${assist.text}" (for a screen reader: "${assist.label}")`);
  await context.close();
}

// The set-up screen by touch: "set-up" on the title opens it; the arrows,
// "choose" and "back" turn the timer on and slow the game to 90 %, which
// the settings file keeps over a reload.
async function setupCase(browser, url) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url + '?clock=steps', LANDSCAPE);
  await started(page);
  await until(page, 'Module.zarvellFiles.loaded');
  const cdp = await page.createCDPSession();
  const keysScreen = `window.Module && Module.HEAP32 && Module.HEAP32[Module._mode >> 2] === ${MODE_KEYS}`;
  // Recording, the page starts the game again unrecorded for the set-up.
  const setUp = await centreOf(page, 'set-up');
  check(setUp !== null, 'the title shows a "set-up" button');
  if (!setUp) {
    await context.close();
    return;
  }
  await Promise.all([page.waitForNavigation(),
                     cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...setUp, id: 1}]})]);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  check(await until(page, keysScreen) && await until(page, 'document.getElementById("touch").dataset.screen === "menu"'),
        '"set-up" tapped on the title opens the set-up screen');
  await until(page, 'Module.zarvellFiles.loaded');
  const named = await showing(page);
  const wanted = ['left', 'right', 'down', 'up', 'choose', 'delete', 'back'];
  check(wanted.every(w => named.includes(w)) && !named.some(n => /^(start|pause|assist|walk|jump)/.test(n)),
        `the set-up screen's touch buttons: ${named.join(', ')}`);
  const there = await layout(page);
  check(misplaced(there).length === 0, 'the set-up screen: no control over the picture' +
        (misplaced(there).length ? ': ' + misplaced(there).join('; ') : ''));
  // Up from the first line is the timer's; right is the speed.
  for (const control of ['up', 'choose', 'right', 'left']) await tap(page, cdp, control);
  const kept = `(m => m && /^timer = on$/m.test(new TextDecoder().decode(m)) && /^speed = 90$/m.test(new TextDecoder().decode(m)))` +
               `(Module.zarvellFiles.read('${SETTINGS}'))`;
  check(await until(page, kept), 'the timer turned on and the speed set to 90 % by touch are written to the settings file');
  await until(page, '!Module.zarvellFiles.saving');
  await tap(page, cdp, 'back');
  check(await until(page, `Module.HEAP32[Module._mode >> 2] === ${MODE_TITLE}`), '"back" returns to the title');
  await page.reload();
  await started(page);
  await until(page, 'Module.zarvellFiles.loaded');
  check(await until(page, kept, 10000), 'reloaded, the timer and the speed set by touch are kept');
  check(problems.length === 0, 'the set-up by touch: no errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// The bests screen by touch: "bests" on the title opens it, with the buttons
// of a screen of lines beside the picture, and "back" returns to the title.
async function bestsCase(browser, url) {
  const {check, open, until, started} = t();
  const {page, context, problems} = await open(browser, url, LANDSCAPE);
  await started(page);
  await until(page, 'Module.zarvellFiles.loaded');
  const cdp = await page.createCDPSession();
  // Recording, the page starts the game again unrecorded for the bests, as for the set-up.
  const bests = await centreOf(page, 'bests');
  check(bests !== null, 'the title shows a "bests" button');
  if (!bests) {
    await context.close();
    return;
  }
  await Promise.all([page.waitForNavigation(),
                     cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...bests, id: 1}]})]);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  check(await until(page, `window.Module && Module.HEAP32 && Module.HEAP32[Module._mode >> 2] === ${MODE_BESTS}`) &&
        await until(page, 'document.getElementById("touch").dataset.screen === "menu"'),
        '"bests" tapped on the title opens the bests screen');
  const named = await showing(page);
  check(['up', 'down', 'choose', 'back'].every(w => named.includes(w)) &&
        !named.some(n => /^(start|pause|assist|walk|jump)/.test(n)),
        `the bests screen's touch buttons: ${named.join(', ')}`);
  const there = await layout(page);
  check(misplaced(there).length === 0, 'the bests screen: no control over the picture' +
        (misplaced(there).length ? ': ' + misplaced(there).join('; ') : ''));
  await tap(page, cdp, 'down');
  await tap(page, cdp, 'back');
  check(await until(page, `Module.HEAP32[Module._mode >> 2] === ${MODE_TITLE}`),
        '"back" on the bests screen returns to the title, the game still running');
  check(problems.length === 0, 'the bests by touch: no errors' + (problems.length ? ': ' + problems.join('; ') : ''));
  await context.close();
}

// The manifest's maskable icon: listed as such, served at the size it
// declares, opaque to its edges (a launcher cuts its own shape out of it),
// and among the files the service worker keeps, with its hash.
async function maskableCase(browser, url) {
  const {check, open, started} = t();
  const {page, context} = await open(browser, url + '?clock=steps', LANDSCAPE);
  await started(page);
  const seen = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icon = (manifest.icons || []).find(i => String(i.purpose || '').split(' ').includes('maskable'));
    if (!icon) return {error: 'no maskable icon in the manifest'};
    const bytes = await (await fetch(icon.src)).arrayBuffer();
    const picture = await createImageBitmap(new Blob([bytes], {type: icon.type}));
    const scratch = new OffscreenCanvas(picture.width, picture.height);
    const context = scratch.getContext('2d');
    context.drawImage(picture, 0, 0);
    const alpha = context.getImageData(0, 0, picture.width, picture.height).data.filter((v, i) => i % 4 === 3);
    const digest = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
      .map(b => b.toString(16).padStart(2, '0')).join('');
    const worker = await (await fetch('sw.js')).text();
    return {src: icon.src, sizes: icon.sizes, width: picture.width, height: picture.height,
            opaque: alpha.every(v => v === 255), kept: worker.includes(`'${icon.src}': '${digest}'`)};
  });
  check(!seen.error && seen.sizes === `${seen.width}x${seen.height}` && seen.width >= 512 && seen.width === seen.height,
        `the manifest's maskable icon loads at the size it declares: ${JSON.stringify(seen)}`);
  check(seen.opaque === true, 'the maskable icon is opaque to its edges');
  check(seen.kept === true, 'the service worker keeps the maskable icon, with its hash');
  await context.close();
}

module.exports = {titleCase, layoutCase, setupCase, bestsCase, maskableCase, LAYOUTS};

// Takes the pictures of the page on a phone for docs/: its title, turned to landscape in level one with the touch controls, and held upright.
//
// Usage: node web/test/phone_screenshot.js <built site folder> <landscape png> <upright png> <title png>
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

const PHONE = {width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 1};

async function main() {
  const site = path.resolve(process.argv[2]);
  const [landscape, upright, title] = process.argv.slice(3, 6).map(f => path.resolve(f));
  const {data} = replayData(false);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  const wait = (page, expression) => page.waitForFunction(expression, {timeout: 60000, polling: 20});
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    await page.evaluateOnNewDocument(installDriver, data);
    // The replay's clock: the picture is the same on every run.
    await page.goto(`http://127.0.0.1:${server.address().port}/?clock=steps`);
    await wait(page, 'window.Module && Module.zarvell && Module.zarvell.presents >= 3');
    // The title for touch, drawn once the page has told the game (a frame after the first).
    await wait(page, 'Module.HEAP32[Module._touchScreen >> 2] === 1');
    const now = await page.evaluate(() => Module.zarvell.presents);
    await wait(page, `Module.zarvell.presents > ${now + 1}`);
    await page.screenshot({path: title});
    await page.evaluate(() => Module.zarvell.press(13, true));
    await wait(page, 'Module.HEAP32[Module._mode >> 2] !== 2');
    await page.evaluate(() => Module.zarvell.press(13, false));
    await wait(page, 'zarvellDriver.level === 1 && zarvellDriver.frame >= 250');
    // Without the focus the game goes into its pause and holds still for the picture.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await wait(page, 'Module.HEAP32[Module._mode >> 2] === 3');
    // As when the right thumb holds "walk right".
    await page.evaluate(() => document.querySelector('#touch button[aria-label="walk right"]').classList.add('held'));
    await page.screenshot({path: landscape});
    await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    await wait(page, 'document.getElementById("canvas").getBoundingClientRect().top === 0 && ' +
                     'document.getElementById("canvas").getBoundingClientRect().width === 390');
    await page.screenshot({path: upright});
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

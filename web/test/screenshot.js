// Takes the screenshot of the page in docs/: level one of the recorded run, some 250 frames in.
//
// Usage: node web/test/screenshot.js <built site folder> <png file>
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve, installDriver, replayData, chromiumArgs, CHROMIUM} = require('./replay');

async function main() {
  const site = path.resolve(process.argv[2]);
  const file = path.resolve(process.argv[3]);
  const {data} = replayData(false);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1100, height: 620});
    await page.evaluateOnNewDocument(installDriver, data);
    // The replay's clock: the picture is the same on every run.
    await page.goto(`http://127.0.0.1:${server.address().port}/?clock=steps`);
    await page.waitForFunction('window.Module && Module.zarvell && Module.zarvell.presents >= 3', {timeout: 60000});
    await page.keyboard.down('Enter');
    await page.waitForFunction('Module.HEAP32[Module._mode >> 2] !== 2', {timeout: 60000});
    await page.keyboard.up('Enter');
    await page.waitForFunction('zarvellDriver.level === 1 && zarvellDriver.frame >= 250', {timeout: 60000, polling: 'raf'});
    // Without the focus the game goes into its pause and holds still for the picture.
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForFunction('Module.HEAP32[Module._mode >> 2] === 3', {timeout: 60000});
    await page.screenshot({path: file});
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

// The page's music: compressed, decoded in Chromium to the WAV's samples (same length, not shifted, close), the same bytes on every build, and the whole page within its download budget.
//
// Usage: node web/test/music_test.js <built site folder>
// Prints how far each decoded file lies from the WAV (RMS and peak of the
// difference, and the ratio of the music to it in dB). A decoding is the
// music only if that ratio is at least MIN_DB and the difference is smallest
// with no shift at all, against the same comparison shifted by up to SHIFTS
// samples either way: the wrong track, or one cut a sample early or late
// (the loop would drift by it every 36 s), fails.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve, chromiumArgs, CHROMIUM} = require('./replay');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const WAV = path.join(root, 'data', 'snd', 'addiction.wav');
const MIN_DB = 12;         // Vorbis and MP3 as encoded give about 20 dB; another track gives below 0
const SHIFTS = [1, 2, 3, 5, 8, 13, 64, 529, 576, 1105];  // MP3's delays among them
const BUDGET = 600000;     // the page's download, gzipped, in bytes
// What the page downloads besides the music (the service worker keeps the same).
const PAGE = ['index.html', 'controls.js', 'manifest.webmanifest', 'sw.js', 'icon.png', 'icon-192.png', 'icon-512.png',
              'icon-maskable-512.png',
              'zarvell2.js', 'zarvell2.wasm', 'zarvell2.data'];

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// The samples of a canonical 16-bit PCM WAV, and its first 44 bytes.
function readWav(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.toString('latin1', 0, 4) !== 'RIFF' || bytes.toString('latin1', 36, 40) !== 'data' ||
      bytes.readUInt16LE(34) !== 16)
    throw new Error(`${file}: not a canonical 16-bit WAV`);
  const length = bytes.readUInt32LE(40);
  const samples = new Int16Array(length / 2);
  for (let i = 0; i < samples.length; i++) samples[i] = bytes.readInt16LE(44 + 2 * i);
  return {header: bytes.subarray(0, 44), samples, channels: bytes.readUInt16LE(22)};
}

// How `got` differs from `want` with got's sample i set against want's i + shift.
function difference(got, want, shift = 0) {
  let sum = 0, signal = 0, peak = 0, n = 0;
  for (let i = Math.max(0, -shift); i < got.length && i + shift < want.length; i++) {
    const d = got[i] - want[i + shift];
    sum += d * d;
    signal += want[i + shift] * want[i + shift];
    peak = Math.max(peak, Math.abs(d));
    n++;
  }
  const rms = Math.sqrt(sum / n);
  return {rms, peak, db: 10 * Math.log10(signal / Math.max(sum, 1e-9))};
}

// Whether `got` is `want`, as the test's bound has it, with the figures printed.
function sameMusic(what, got, want) {
  const at = difference(got, want);
  const shifted = SHIFTS.flatMap(s => [s, -s]).map(s => ({s, ...difference(got, want, s)}));
  const nearest = shifted.reduce((a, b) => (b.rms < a.rms ? b : a));
  console.log(`     ${what}: difference RMS ${at.rms.toFixed(1)}, peak ${at.peak} (of 32768), ` +
              `music to difference ${at.db.toFixed(1)} dB; nearest shift ${nearest.s}: RMS ${nearest.rms.toFixed(1)}`);
  return at.db >= MIN_DB && at.rms < nearest.rms;
}

const gzipSize = file => zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 6}).length;

async function main() {
  const wav = readWav(WAV);
  const want = wav.samples;

  // The bound itself: it takes the WAV for itself, and refuses it shifted by
  // one sample, reversed (another track of the same sound), or silent.
  const shiftedByOne = Int16Array.from(want, (v, i) => want[Math.min(i + 1, want.length - 1)]);
  const controls = [
    ['the WAV itself', want, true],
    ['the WAV one sample early', shiftedByOne, false],
    ['the WAV reversed', Int16Array.from(want).reverse(), false],
    ['silence', new Int16Array(want.length), false],
  ];
  for (const [what, samples, is] of controls)
    check(sameMusic(what, samples, want) === is, `the comparison ${is ? 'takes' : 'refuses'} ${what}`);

  // The page's download: what Chromium fetches (Vorbis), and what Safari would (MP3).
  const page = PAGE.reduce((sum, f) => sum + gzipSize(f), 0);
  for (const music of ['music.ogg', 'music.mp3']) {
    const total = page + gzipSize(music);
    check(total <= BUDGET, `the page with ${music}: ${total} bytes gzipped (at most ${BUDGET}; music ` +
                           `${fs.statSync(path.join(site, music)).size} bytes)`);
  }
  check(!fs.existsSync(path.join(site, 'addiction.wav')) &&
        !fs.readFileSync(path.join(site, 'zarvell2.data')).includes(Buffer.from(wav.header.subarray(0, 44))),
        'the WAV is not in the site');

  // The same bytes from the same WAV, as the service worker's hashes need.
  for (let run = 0; run < 2; run++) {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-music-'));
    childProcess.execFileSync('/usr/bin/python3', [path.join(root, 'web', 'music.py'), WAV, out,
                                                   path.join(root, 'web', 'music.js'), path.join(out, 'music.js')]);
    for (const f of ['music.ogg', 'music.mp3'])
      check(Buffer.compare(fs.readFileSync(path.join(out, f)), fs.readFileSync(path.join(site, f))) === 0,
            `encoded again (${run + 1}), ${f} is the same bytes as the site's`);
    fs.rmSync(out, {recursive: true, force: true});
  }

  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvell2-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, args: chromiumArgs(profile)});
  const problems = [];
  try {
    const tab = await browser.newPage();
    tab.on('pageerror', error => problems.push('page error: ' + error.message));
    tab.on('console', message => {
      // The page's own warnings (a music file it could not use) and any error.
      if (message.type() === 'error' || message.text().startsWith('zarvell2:')) problems.push('console: ' + message.text());
    });
    await tab.goto(url);
    await tab.waitForFunction(() => window.Module && Module.zarvell && Module.zarvell.presents >= 1,
                              {timeout: 60000, polling: 50});
    const music = await tab.evaluate(() => ({used: Module.zarvellMusic.used, problem: Module.zarvellMusic.problem}));
    check(music.used === 'music.ogg' && music.problem === null,
          `Chromium plays the Vorbis file (used ${music.used}, problem ${music.problem})`);

    // The WAV the game reads in the page: the desktop's header, and its samples close.
    const written = Buffer.from(await tab.evaluate(() => {
      const bytes = Module.zarvellFiles.read('/data/snd/addiction.wav') || new Uint8Array(0);
      let chars = '';
      for (let i = 0; i < bytes.length; i += 0x8000) chars += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(chars);
    }), 'base64');
    check(written.length === 44 + 2 * want.length && Buffer.compare(written.subarray(0, 44), wav.header) === 0,
          `the page's data/snd/addiction.wav has the WAV's header and length (${written.length} bytes)`);
    if (written.length === 44 + 2 * want.length) {
      const got = new Int16Array(want.length);
      for (let i = 0; i < got.length; i++) got[i] = written.readInt16LE(44 + 2 * i);
      check(sameMusic('the page\'s WAV', got, want), 'the WAV the game reads in the page is the music, not shifted');
    }

    // Each file decoded by Chromium, as the page cuts it.
    const decoded = async name => Buffer.from(await tab.evaluate(name => {
      const file = Module.zarvellMusic.files.find(f => f.name === name);
      return Module.zarvellMusic.decode(file).then(d => {
        const bytes = new Uint8Array(d.samples.buffer);
        let chars = '';
        for (let i = 0; i < bytes.length; i += 0x8000) chars += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return JSON.stringify({frames: d.frames, start: d.start, data: btoa(chars)});
      });
    }, name)).toString();
    const samplesOf = json => {
      const buffer = Buffer.from(json.data, 'base64');
      return new Int16Array(buffer.buffer, buffer.byteOffset, buffer.length / 2);
    };
    const files = [
      // Vorbis: the browser gives exactly the track, from its first sample.
      ['music.ogg', d => d.frames === want.length / wav.channels && d.start === 0],
      // MP3: the whole frames, delay and all; the page cuts from the end.
      ['music.mp3', d => d.frames > want.length / wav.channels && d.start > 0],
    ];
    for (const [name, cutAsMeant] of files) {
      const d = JSON.parse(await decoded(name));
      const got = samplesOf(d);
      check(got.length === want.length, `${name}: ${got.length} samples, as many as the WAV's ${want.length}`);
      check(cutAsMeant(d), `${name}: ${d.frames} decoded, taken from ${d.start}`);
      check(sameMusic(name, got, want), `${name} decodes to the WAV's music, not shifted`);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  check(problems.length === 0, 'no errors, and no warnings of the page' + (problems.length ? ': ' + problems.join('; ') : ''));
  if (failures) {
    console.log(`${failures} failed`);
    process.exit(1);
  }
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});

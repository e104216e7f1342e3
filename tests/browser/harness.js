// What the browser tests and figures share: headless Chromium, the native
// program's runs, the page's idle state, and pictures compared pixel by pixel.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const Source = path.resolve(__dirname, '..', '..');
const Native = process.env.MERIDOX_NATIVE || path.join(Source, 'build', 'release', 'meridox');
const Web = process.env.MERIDOX_WEB || path.join(Source, 'build', 'web');
const Offline = process.env.MERIDOX_WEB_OFFLINE || path.join(Source, 'build', 'web-offline', 'meridox.html');

// Chromium from the setting MERIDOX_CHROMIUM, else the first on PATH.
function chromiumPath() {
  if (process.env.MERIDOX_CHROMIUM) return process.env.MERIDOX_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(folder, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (set MERIDOX_CHROMIUM)');
}

// Headless, quiet, with a profile of its own that is removed afterwards; the
// sandbox is left out only where Chromium refuses it (as root).
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'meridox-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--mute-audio',
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                                          defaultViewport: {width: 1300, height: 1000, deviceScaleFactor: 1}});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Runs the native program with Args; its standard output.
function native(args, options = {}) {
  return execFileSync(Native, args, {maxBuffer: 1 << 26, ...options});
}

// The page has drawn, taken every key and waits for the next (its wasm stack
// unwound), or has ended; then one more animation frame.
async function idle(page) {
  await page.waitForFunction(() => window.meridoxStats && (meridoxStats.ended !== null ||
      (window.Module && Module.meridoxIO && Module.meridoxIO.waiting() && Module.meridoxIO.keys.length === 0 &&
       Module.meridoxIO.pastes.length === 0 && meridoxStats.firstFrame > 0)), {timeout: 20000});
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
}

// Presses each key in turn: a name puppeteer knows, one character, or an
// array of modifiers and a key held together.
async function press(page, keys) {
  for (const key of keys) {
    if (Array.isArray(key)) {
      const modifiers = key.slice(0, -1);
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key[key.length - 1]);
      for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
    } else {
      await page.keyboard.press(key);
    }
  }
}

// The canvas's pixels as the program drew them: width, height and RGB bytes.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Array(canvas.width * canvas.height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
      rgb[j] = data[i];
      rgb[j + 1] = data[i + 1];
      rgb[j + 2] = data[i + 2];
    }
    return {width: canvas.width, height: canvas.height, rgb};
  });
}

// An 8-bit RGB or RGBA PNG, as the script host and Chromium write them, decoded.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('an unexpected PNG');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = a;
      else if (filter === 2) predictor = b;
      else if (filter === 3) predictor = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + predictor) & 0xFF;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 3; ++k) rgb[(y * width + x) * 3 + k] = line[x * channels + k];
    previous = line;
  }
  return {width, height, rgb};
}

// How two pictures differ: sizes, and the count and first of the pixels that differ.
function differences(a, b) {
  if (a.width !== b.width || a.height !== b.height) return {sizes: `${a.width}x${a.height} against ${b.width}x${b.height}`};
  let count = 0, first = null;
  for (let i = 0; i < a.width * a.height; ++i) {
    if (a.rgb[i * 3] !== b.rgb[i * 3] || a.rgb[i * 3 + 1] !== b.rgb[i * 3 + 1] || a.rgb[i * 3 + 2] !== b.rgb[i * 3 + 2]) {
      if (!first) first = {x: i % a.width, y: Math.floor(i / a.width)};
      ++count;
    }
  }
  return {count, first};
}

module.exports = {Source, Native, Web, Offline, launch, native, idle, press, canvasPixels, decodePng, differences};

// The browser edition's other outputs against the native program's, and
// what only a page has: MERIDOX.DOC's download, the copy keys' text, the
// error tone, Alt-X, a run-time error, a changed module, a module served
// untyped or without its digest, the Ctrl-F escape and the page's note of it,
// Alt-Enter's full screen, keys held at focus, the wakes while it waits,
// nothing fetched after load, and the page offline.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {after, before, describe, it} = require('node:test');
const {Native, Web, canvasPixels, decodePng, differences, idle, launch, native, press} = require('./harness');
const {serve} = require('./serve');

const Frozen = '?clock=12:00:00&frozen=1&worker=0';
const Blanks = ' '.repeat(24);

// Where Needle's bytes first occur in Bytes, with one of them changed: a file
// that is whole and valid but no longer the one that was built.
function changed(bytes, needle) {
  const at = bytes.indexOf(Buffer.from(needle, 'latin1'));
  assert.ok(at >= 0, `no "${needle}" in the file`);
  const copy = Buffer.from(bytes);
  copy[at] ^= 0x20;
  return copy;
}

// The frequency of a stretch of samples that sounds, from its rising zero
// crossings, and whether the last samples are silent.
function tone(samples, rate) {
  let first = -1, last = -1, rises = 0;
  for (let i = 1; i < samples.length; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (first < 0) first = i;
      last = i;
      ++rises;
    }
  const tail = samples.slice(-Math.round(rate / 20));
  return {hz: rises > 1 ? (rises - 1) * rate / (last - first) : 0, silentAtEnd: tail.every((s) => Math.abs(s) < 1e-4)};
}

// A 16-bit mono WAV file's samples, between -1 and 1.
function wavSamples(bytes) {
  const data = bytes.indexOf(Buffer.from('data'));
  const out = [];
  for (let at = data + 8; at + 1 < bytes.length; at += 2) out.push(bytes.readInt16LE(at) / 32768);
  return {rate: bytes.readUInt32LE(24), samples: out};
}

describe('the browser edition', {timeout: 120000}, () => {
  let browser, server, scratch;
  before(async () => {
    browser = await launch();
    server = await serve(Web);
    scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'meridox-features-'));
  });
  after(async () => {
    await browser.close();
    await server.close();
    fs.rmSync(scratch, {recursive: true, force: true});
  });

  async function open(query = Frozen, base = server.url) {
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    await page.goto(`${base}index.html${query}`);
    await idle(page);
    return page;
  }
  // The fewest pixels by which the page's canvas differs from the native
  // screen of Keys with 0 to 5 ticks waited after them (the cursor's phase).
  async function nativeDifference(keys, page) {
    const shown = await canvasPixels(page);
    let fewest = Infinity;
    for (let wait = 0; wait <= 5; ++wait)
      fewest = Math.min(fewest, differences(nativeScreen(keys + (wait ? `<Wait ${wait}>` : '')), shown).count ?? Infinity);
    return fewest;
  }
  function nativeScreen(keys, args = []) {
    const file = path.join(scratch, 'native.png');
    native(['--keys', keys, '--screenshot', file, ...args]);
    return decodePng(fs.readFileSync(file));
  }

  for (const key of ['w', 's']) {
    it(`offers MERIDOX.DOC as a download after F1 ${key.toUpperCase()}, the bytes the native program writes`, async () => {
      const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
      const page = await open();
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      await press(page, ['F1', key]);
      await idle(page);
      const file = path.join(downloads, 'MERIDOX.DOC');
      for (let tries = 0; tries < 100 && !fs.existsSync(file); ++tries) await new Promise((r) => setTimeout(r, 50));
      const folder = fs.mkdtempSync(path.join(scratch, 'native-'));
      native(['--keys', `<F1>${key.toUpperCase()}`], {cwd: folder});
      const expected = fs.readFileSync(path.join(folder, 'MERIDOX.DOC'));
      assert.ok(expected.length > 10000);
      assert.ok(fs.existsSync(file), 'no download');
      assert.ok(fs.readFileSync(file).equals(expected), 'the download differs from the native MERIDOX.DOC');
      await page.close();
    });
  }

  for (const [what, keys, script] of [['a calculator\'s results', ['3', ['Control', 'c']], '3<Ctrl-C>'],
                                      ['the main screen', [['Control', 'c']], '<Ctrl-C>'],
                                      ['Ctrl-Ins in a calculator', ['8', ['Control', 'Insert']], '8<Ctrl-Ins>']]) {
    it(`puts on the clipboard what the native program does: ${what}`, async () => {
      const page = await open();
      await browser.defaultBrowserContext().overridePermissions(server.url, ['clipboard-read', 'clipboard-write',
                                                                             'clipboard-sanitized-write']);
      await press(page, keys);
      await idle(page);
      const file = path.join(scratch, 'clipboard');
      native(['--keys', script, '--clipboard', file]);
      const expected = fs.readFileSync(file, 'utf8');
      const got = await page.evaluate(() => meridoxStats.clipboard);
      assert.deepStrictEqual(got, [expected]);
      assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), expected);
      await page.close();
    });
  }

  it('sounds the error tone at the native frequency, and stops it', async () => {
    const keys = ['3', 'Home', ...'12 34', ...Blanks, 'Enter'];
    const wav = path.join(scratch, 'tone.wav');
    native(['--keys', `3<Home>12 34${Blanks}<Enter>`, '--audio', wav]);
    const expected = wavSamples(fs.readFileSync(wav));
    const nativeTone = tone(expected.samples, expected.rate);
    assert.ok(nativeTone.hz > 100, `the native recording has no tone (${nativeTone.hz} Hz)`);
    const page = await open('?worker=0');  // the tone's pause on the real clock
    await page.evaluate(() => { window.meridoxAudioLog = []; });
    await press(page, keys);
    await page.waitForFunction(() => meridoxStats.tones.some((t) => t.on) && !meridoxStats.tones.at(-1).on);
    await new Promise((r) => setTimeout(r, 300));
    const {tones, log} = await page.evaluate(() => ({tones: meridoxStats.tones, log: meridoxAudioLog}));
    const on = tones.filter((t) => t.on);
    assert.ok(Math.abs(on[0].hz - nativeTone.hz) / nativeTone.hz < 0.01,
              `the speaker's ${on[0].hz} Hz against the native recording's ${nativeTone.hz.toFixed(1)} Hz`);
    assert.ok(log.length > 0, 'no audio was rendered');
    const played = tone(log.flatMap((b) => b.data), log[0].rate);
    assert.ok(Math.abs(played.hz - nativeTone.hz) / nativeTone.hz < 0.01,
              `the page played ${played.hz.toFixed(1)} Hz, the native recording ${nativeTone.hz.toFixed(1)} Hz`);
    assert.ok(played.silentAtEnd, 'the tone goes on after the speaker stopped');
    await page.close();
  });

  it('ends on Alt-X with status 0, shows the text screen the program leaves, and starts again', async () => {
    const page = await open();
    await press(page, [['Alt', 'x']]);
    await page.waitForFunction(() => meridoxStats.ended !== null);
    const shown = await canvasPixels(page);
    assert.strictEqual(await page.evaluate(() => meridoxStats.ended), 0);
    assert.strictEqual(`${shown.width}x${shown.height}`, '640x400');
    assert.ok(shown.rgb.every((v) => v === 0), 'the text screen left is not blank');
    assert.strictEqual(native(['--keys', '<Alt-X>', '--screen-text', '-']).toString().trim(), '');
    assert.match(await page.$eval('#note', (n) => n.textContent), /ended/);
    await Promise.all([page.waitForNavigation(), page.click('#note button')]);
    await idle(page);
    assert.strictEqual(await page.evaluate(() => meridoxStats.ended), null);
    assert.ok(differences(nativeScreen(''), await canvasPixels(page)).count === 0, 'not the main screen again');
    await page.close();
  });

  it('shows a run-time error as the native program does, at an address of its own, and ends with its code', async () => {
    const addresses = [];
    for (const run of [1, 2]) {
      const page = await open(`${Frozen}&fault=207`);
      await press(page, ['Space']);
      await idle(page);
      const shown = await canvasPixels(page);
      const expected = nativeScreen('<Fault-207>');
      // Every row but the error address's (row 8) as the native screen.
      let outside = 0;
      for (let i = 0; i < shown.width * shown.height; ++i) {
        const row = Math.floor(Math.floor(i / shown.width) / 16);
        if (row !== 8 && shown.rgb.slice(i * 3, i * 3 + 3).join() !== expected.rgb.slice(i * 3, i * 3 + 3).join()) ++outside;
      }
      assert.strictEqual(outside, 0, 'the error screen differs outside the error address');
      addresses.push(shown.rgb.slice(8 * 16 * 640 * 3, 9 * 16 * 640 * 3).join());
      assert.strictEqual(await page.evaluate(() => meridoxStats.ended), null, 'it does not wait for a key');
      await press(page, ['Enter']);
      await page.waitForFunction(() => meridoxStats.ended !== null);
      assert.strictEqual(await page.evaluate(() => meridoxStats.ended), 207);
      await page.close();
    }
    assert.strictEqual(addresses[0], addresses[1], 'the error address changes from run to run');
  });

  it('catches a changed byte of the module: the altered-file screen, then status 1', async () => {
    const folder = path.join(scratch, 'changed-web');
    fs.cpSync(Web, folder, {recursive: true});
    const wasm = path.join(folder, 'meridox.wasm');
    fs.writeFileSync(wasm, changed(fs.readFileSync(wasm), 'Voltage Ratio'));
    const changedServer = await serve(folder);
    const program = path.join(scratch, 'meridox-changed');
    fs.writeFileSync(program, changed(fs.readFileSync(Native), 'Voltage Ratio'), {mode: 0o755});
    const file = path.join(scratch, 'altered.png');
    native(['--keys', '', '--screenshot', file]);  // the unchanged program for the comparison below
    const unchanged = decodePng(fs.readFileSync(file));
    require('child_process').execFileSync(program, ['--keys', '', '--screenshot', file]);
    const expected = decodePng(fs.readFileSync(file));
    assert.notStrictEqual(differences(unchanged, expected).count, 0, 'the changed native program is not caught');
    try {
      const page = await open(Frozen, changedServer.url);
      assert.strictEqual(differences(expected, await canvasPixels(page)).count, 0, 'not the altered-file screen');
      await press(page, ['Enter']);
      await page.waitForFunction(() => meridoxStats.ended !== null);
      assert.strictEqual(await page.evaluate(() => meridoxStats.ended), 1);
      await page.close();
    } finally {
      await changedServer.close();
    }
  });

  it('types F1-F12 as Ctrl-F and 1-9, 0, -, =, which the page names until the first key', async () => {
    const page = await open();
    const notice = () => page.evaluate(() => {
      const keys = document.getElementById('keys');
      return keys.hidden ? '' : keys.textContent;
    });
    assert.match(await notice(), /F11.*Ctrl-W.*F1.F12 press Ctrl-F, then 1.9, 0, - or =/s);
    await press(page, [['Control', 'f'], '1', 'Escape', ['Control', 'f'], 'Minus', ['Control', 'f'], 'Minus',
                       ['Control', 'f'], 'Equal']);
    await idle(page);
    assert.strictEqual(await nativeDifference('<F1><Esc><F11><F11><F12>', page), 0);
    assert.strictEqual(await notice(), '');
    await page.close();
  });

  it('starts from a server that names no wasm type, and from a page without the digest, digesting itself', async () => {
    const untyped = await serve(Web, {'.wasm': 'application/octet-stream'});
    const folder = path.join(scratch, 'no-digest-web');
    fs.cpSync(Web, folder, {recursive: true});
    const index = path.join(folder, 'index.html');
    const page = fs.readFileSync(index, 'utf8');
    assert.match(page, / data-integrity="sha256-[^"]+"/);
    fs.writeFileSync(index, page.replace(/ data-integrity="sha256-[^"]+"/, ''));
    const undigested = await serve(folder);
    const digest = require('crypto').createHash('sha256').update(fs.readFileSync(path.join(Web, 'meridox.wasm')))
      .digest('hex');
    try {
      for (const base of [untyped.url, undigested.url]) {
        const opened = await open(Frozen, base);
        assert.strictEqual(await opened.evaluate(() => meridoxStats.ended), null);
        assert.strictEqual(await opened.evaluate(() => Module.meridoxModuleDigest), digest, base);
        assert.strictEqual(await nativeDifference('', opened), 0, base);
        await opened.close();
      }
    } finally {
      await untyped.close();
      await undigested.close();
    }
  });

  it('switches full screen on Alt-Enter and back, the program seeing neither key', async () => {
    const page = await open();
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
    };
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await altEnter();
    await page.waitForFunction(() => document.fullscreenElement === null);
    await idle(page);
    assert.strictEqual(await nativeDifference('', page), 0);
    await page.close();
  });

  it('leaves out the keys held when the page got the focus', async () => {
    const page = await open();
    const session = await page.createCDPSession();
    // A key let go that was pressed elsewhere, and one held that repeats.
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', code: 'Digit3', key: '3', windowsVirtualKeyCode: 51});
    await session.send('Input.dispatchKeyEvent', {type: 'keyDown', code: 'Digit5', key: '5', text: '5',
                                                  windowsVirtualKeyCode: 53, autoRepeat: true});
    await idle(page);
    assert.strictEqual(await page.evaluate(() => Module.meridoxIO.keys.length), 0);
    assert.strictEqual(differences(nativeScreen(''), await canvasPixels(page)).count, 0, 'a held key counted');
    await press(page, ['5']);
    await idle(page);
    assert.strictEqual(await nativeDifference('5', page), 0, 'a key pressed did not');
    await page.close();
  });

  it('waits in the main menu waking only as the cursor\'s phase turns, and redraws its clock each second', async () => {
    const page = await open('?clock=12:00:00&worker=0');
    const count = () => page.evaluate(() => [Module.meridoxIO.waits, meridoxStats.blits]);
    const [waits, blits] = await count();
    await new Promise((r) => setTimeout(r, 3000));
    const [waitsAfter, blitsAfter] = await count();
    // The phase turns every 3 ticks, 6.07 times a second: about 18 wakes in
    // 3 s, where a wake at every tick would be 55.
    assert.ok(waitsAfter - waits >= 12 && waitsAfter - waits <= 24, `${waitsAfter - waits} wakes in 3 s`);
    assert.ok(blitsAfter - blits >= 2 && blitsAfter - blits <= 4, `${blitsAfter - blits} clock redraws in 3 s`);
    await page.close();
  });

  it('fetches nothing after it has loaded', async () => {
    const page = await open();
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    const served = server.requests.length;
    await press(page, ['3', 'Home', ...'5kW', 'Enter', 'F1', 'PageDown', 'w', 'Escape', 'F9', 'Escape', 'b']);
    await idle(page);
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepStrictEqual(requests.filter((url) => !/^(blob|data):/.test(url)), []);
    assert.strictEqual(server.requests.length, served, 'the server was asked for more');
    await page.close();
  });

  it('starts offline once opened, from its service worker', async () => {
    const folder = path.join(scratch, 'offline-web');
    fs.cpSync(Web, folder, {recursive: true});
    const own = await serve(folder);
    const page = await browser.newPage();
    await page.goto(`${own.url}index.html?clock=12:00:00&frozen=1`);
    await idle(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await own.close();
    await page.setOfflineMode(true);
    await page.reload();
    await idle(page);
    assert.strictEqual(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    assert.strictEqual(differences(nativeScreen(''), await canvasPixels(page)).count, 0, 'not the main screen');
    await page.close();
  });
});

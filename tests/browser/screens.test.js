// The page's canvas against the native program's --screenshot of the same
// keys, pixel for pixel, over HTTP on 127.0.0.1 and from file:// (the
// single-file edition): every calculator, a rejection, help paging, the
// colour keys, the command line's colours, failed start-up checks, a paste.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {after, before, describe, it} = require('node:test');
const {Offline, Web, canvasPixels, decodePng, differences, idle, launch, native, press} = require('./harness');
const {serve} = require('./serve');
const {Cases, script} = require('./cases');

// The native screens of Case, with 0 to 5 ticks waited after its keys (the
// script host's clock runs a tick at each look; the page's stands still), each
// with the clock it shows.
function nativeScreens(test, scratch) {
  const keys = script(test.keys) + (test.pasteKeys ? script(test.pasteKeys) : '');
  const screens = [];
  for (let wait = 0; wait <= 5; ++wait) {
    const file = path.join(scratch, `native-${wait}.png`);
    const text = native(['--keys', keys + (wait ? `<Wait ${wait}>` : ''), '--screenshot', file, '--screen-text', '-',
                         ...(test.args || [])]).toString();
    const clock = (text.trimEnd().split('\n').pop().match(/\d\d:\d\d:\d\d/) || ['12:00:00'])[0];
    screens.push({wait, clock, picture: decodePng(fs.readFileSync(file))});
  }
  return screens;
}

for (const mode of ['http', 'file']) {
  describe(`the canvas equals the native screenshot (${mode === 'http' ? 'over HTTP' : 'from file://'})`, () => {
    let browser, server, base, scratch;
    before(async () => {
      browser = await launch();
      scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'meridox-screens-'));
      if (mode === 'http') {
        server = await serve(Web);
        base = server.url + 'index.html';
      } else {
        base = 'file://' + Offline;
      }
    });
    after(async () => {
      await browser.close();
      if (server) await server.close();
      fs.rmSync(scratch, {recursive: true, force: true});
    });
    for (const test of Cases) {
      it(test.name, async () => {
        const screens = nativeScreens(test, scratch);
        let best = null;
        // The page's clock stands still but for the program's own pauses (the
        // error tone's), which may carry it into the next second.
        const second = (clock, by) => new Date(Date.parse(`2000-01-01T${clock}Z`) + by * 1000).toISOString().slice(11, 19);
        const starts = new Set(screens.flatMap((s) => [s.clock, second(s.clock, -1)]));
        for (const start of starts) {
          const page = await browser.newPage();
          const errors = [];
          page.on('pageerror', (e) => errors.push(e.message));
          const settings = [`clock=${start}`, 'frozen=1', 'worker=0'];
          if (test.colours) settings.push(`colours=${test.colours}`);
          if (test.query) settings.push(test.query);
          await page.goto(`${base}?${settings.join('&')}`);
          await idle(page);
          await press(page, test.keys);
          if (test.paste) {
            await idle(page);
            await page.evaluate((text) => {
              const data = new DataTransfer();
              data.setData('text/plain', text);
              window.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));
            }, test.paste);
          }
          await idle(page);
          const shown = await canvasPixels(page);
          await page.close();
          assert.deepStrictEqual(errors, []);
          for (const screen of screens) {
            const d = differences(screen.picture, shown);
            if (!best || (d.count ?? Infinity) < (best.d.count ?? Infinity)) best = {d, screen};
          }
          if (best.d.count === 0) break;
        }
        assert.strictEqual(best.d.count, 0, `the canvas differs from the native screen (${best.screen.wait} ticks ` +
                           `waited, clock ${best.screen.clock}): ${JSON.stringify(best.d)}`);
      });
    }
  });
}

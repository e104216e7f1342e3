// ASYNCIFY leaves out of its instrumentation the arithmetic (Extended, MPFR,
// GMP) and the display: safe only while none of them is on the stack when
// the program waits. The page over the module that names its functions runs
// every key script of the screens' table, and each wait's stack must come
// from the host's wait and hold none of them.
'use strict';
const assert = require('assert');
const path = require('path');
const {after, before, describe, it} = require('node:test');
const {idle, launch, press} = require('./harness');
const {serve} = require('./serve');
const {Cases} = require('./cases');

const Named = process.env.MERIDOX_WEB_NAMED ||
              path.join(__dirname, '..', '..', 'build', 'wasm', 'src', 'host', 'browser', 'named-web');
const Removed = [/Extended::/, /\bmpfr_/, /__gmp/, /\bmpn_/, /at Display\w*/];

describe('no function left out of ASYNCIFY is on the stack at a wait', {timeout: 300000}, () => {
  let browser, server;
  before(async () => {
    browser = await launch();
    server = await serve(Named);
  });
  after(async () => {
    await browser.close();
    await server.close();
  });
  for (const test of Cases) {
    it(test.name, async () => {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => { window.meridoxWaitStacks = []; });
      const settings = ['worker=0', 'clock=12:00:00'];  // the clock runs: the error tone's pause waits too
      if (test.colours) settings.push(`colours=${test.colours}`);
      if (test.query) settings.push(test.query);
      await page.goto(`${server.url}index.html?${settings.join('&')}`);
      await idle(page);
      await press(page, test.keys);
      await idle(page);
      await new Promise((r) => setTimeout(r, 400));
      const stacks = await page.evaluate(() => meridoxWaitStacks);
      await page.close();
      assert.ok(stacks.length > 0, 'no wait was seen');
      for (const stack of stacks) {
        assert.match(stack, /at _meridox_wait .*\n\s+at \(anonymous namespace\)::BrowserHost::WaitForInput/,
                     `a wait from elsewhere than the host's:\n${stack}`);
        for (const pattern of Removed) assert.doesNotMatch(stack, pattern, `a wait under ${pattern}:\n${stack}`);
      }
    });
  }
});

// The browser edition's figures (scripts/bench-browser), each beside its
// floor measured in the same run and the same headless Chromium:
//   - load to the first frame over HTTP, against a bare page that fills a
//     640 x 480 canvas once, in one browser context and in a context of its
//     own for each load;
//   - CPU of all Chromium's processes while the page waits in the main menu
//     (the real clock), against a bare page woken 18.2 times a second, the
//     same page drawing a clock's pixels once a second, and a static page,
//     in turns (BENCH_ROUNDS, 3 by default);
//   - a key to its frame: animation frames from the key event to the frame
//     that shows the key's change;
//   - the module's size, and gzipped.
//   node measure.js [SECONDS]      (SECONDS of each CPU measurement, 20 by default)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {Web, idle, launch} = require('./harness');
const {serve} = require('./serve');

const Seconds = Number(process.argv[2] || process.env.BENCH_SECONDS || 20);
const Loads = Number(process.env.BENCH_LOADS || 15);
const Rounds = Number(process.env.BENCH_ROUNDS || 3);
const Keys = 60;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The floors: pages of the same server beside the edition's files.
const Floors = {
  'bare-fill.html': `<!doctype html><canvas id="c" width="640" height="480"></canvas><script>
    const c = document.getElementById('c').getContext('2d', {alpha: false});
    const image = new ImageData(640, 480);
    for (let i = 0; i < image.data.length; i += 4) { image.data[i] = 85; image.data[i + 2] = 170; image.data[i + 3] = 255; }
    c.putImageData(image, 0, 0);
    window.firstFrame = performance.now();
  </script>`,
  'bare-ticks.html': `<!doctype html><canvas width="640" height="480"></canvas><script>
    setInterval(() => {}, 1000 / 18.2065);
  </script>`,
  'bare-clock.html': `<!doctype html><style>canvas { width: 1280px; height: 960px; image-rendering: pixelated; }</style>
    <canvas id="c" width="640" height="480"></canvas><script>
    const c = document.getElementById('c').getContext('2d', {alpha: false});
    const digits = new ImageData(64, 16);
    let ticks = 0;
    setInterval(() => {
      if (++ticks % 18) return;
      for (let i = 0; i < digits.data.length; i += 4) { digits.data[i] = ticks & 255; digits.data[i + 3] = 255; }
      c.putImageData(digits, 568, 464);
    }, 1000 / 18.2065);
  </script>`,
  'static.html': '<!doctype html><p>MERIDOX</p>',
};

// CPU seconds of the browser's processes so far: every thread's time on a
// CPU in nanoseconds, from /proc/PID/task/TID/schedstat.
function cpuSeconds(rootPid) {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) {
    }
  }
  let nanoseconds = 0;
  const visit = (pid) => {
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`))
        nanoseconds += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch (e) {
    }
    for (const [child, parent] of parents) if (parent === pid) visit(child);
  };
  visit(rootPid);
  return nanoseconds / 1e9;
}

(async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'meridox-measure-'));
  fs.cpSync(Web, folder, {recursive: true});
  for (const [name, text] of Object.entries(Floors)) fs.writeFileSync(path.join(folder, name), text);
  const server = await serve(folder);
  const browser = await launch();
  const pid = browser.process().pid;
  const out = [];
  try {
    // Load to the first frame, the edition and its floor in turn: a fresh
    // page each time, the files from the server (no service worker). In one
    // browser context the browser may keep what it compiled for the pages
    // before; a context of its own for each load keeps nothing (a first visit).
    const loadOnce = async (url, expression, fresh) => {
      const context = fresh ? await browser.createBrowserContext() : browser;
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(expression, {polling: 'raf', timeout: 20000});
      const time = await page.evaluate(expression);
      await (fresh ? context.close() : page.close());
      return time;
    };
    for (const fresh of [false, true]) {
      const edition = [], bare = [];
      for (let n = 0; n < Loads; ++n) {
        edition.push(await loadOnce(`${server.url}index.html?worker=0`, 'window.meridoxStats && meridoxStats.firstFrame',
                                    fresh));
        bare.push(await loadOnce(`${server.url}bare-fill.html`, 'window.firstFrame', fresh));
      }
      const [mine, floor] = [median(edition), median(bare)];
      out.push(`load to first frame over HTTP, ${fresh ? 'a browser context of its own each' : 'one browser context'}: ` +
               `${mine.toFixed(1)} ms (median of ${Loads}); floor, a bare canvas page filled once: ${floor.toFixed(1)} ms; ` +
               `ratio ${(mine / floor).toFixed(2)}`);
    }

    // CPU while waiting: each page alone in a browser of its own, started
    // after the loads above (the pages and contexts they closed keep the
    // browser busy for a while), the pages in turns, Rounds times; the
    // median of each page's turns.
    const quiet = await launch();
    const quietPid = quiet.process().pid;
    const idleCpu = async (url, ready) => {
      const page = await quiet.newPage();
      await page.goto(url);
      if (ready) await ready(page);
      await new Promise((r) => setTimeout(r, 2000));
      const start = cpuSeconds(quietPid), began = Date.now();
      await new Promise((r) => setTimeout(r, Seconds * 1000));
      const used = cpuSeconds(quietPid) - start, wall = (Date.now() - began) / 1000;
      await page.close();
      return 100 * used / wall;
    };
    const turns = {menu: [], ticking: [], clock: [], still: []};
    try {
      for (let round = 0; round < Rounds; ++round) {
        turns.menu.push(await idleCpu(`${server.url}index.html?worker=0`, idle));
        turns.ticking.push(await idleCpu(`${server.url}bare-ticks.html`));
        turns.clock.push(await idleCpu(`${server.url}bare-clock.html`));
        turns.still.push(await idleCpu(`${server.url}static.html`));
      }
    } finally {
      await quiet.close();
    }
    const [menu, ticking, clock, still] = [turns.menu, turns.ticking, turns.clock, turns.still].map(median);
    const each = (values) => values.map((v) => v.toFixed(2)).join(', ');
    out.push(`CPU waiting in the main menu (${Seconds} s, median of ${Rounds} turns, all Chromium processes and ` +
             `threads): ${menu.toFixed(2)} % of a core (${each(turns.menu)}); ` +
             `floor, a bare page woken at 18.2 Hz: ${ticking.toFixed(2)} % (${each(turns.ticking)}); the same drawing ` +
             `a clock's 64 x 16 pixels into its canvas (shown at twice the size) once a second: ${clock.toFixed(2)} % ` +
             `(${each(turns.clock)}); a static page: ${still.toFixed(2)} %; ratio to the woken page ` +
             `${(menu / ticking).toFixed(2)}, to the one that draws ${(menu / clock).toFixed(2)}`);

    // A key to its frame: Down and Up move the menu's highlight bar.
    const page = await browser.newPage();
    await page.goto(`${server.url}index.html?worker=0`);
    await idle(page);
    await page.evaluate(() => {
      window.keyFrames = [];
      let frame = 0, pressedAt = -1, drawn = false;
      const count = () => { ++frame; if (drawn) { keyFrames.push(frame - pressedAt); drawn = false; pressedAt = -1; }
                            requestAnimationFrame(count); };
      requestAnimationFrame(count);
      addEventListener('keydown', () => { pressedAt = frame; }, true);
      const blit = Module.page.blit;
      Module.page.blit = (...args) => { blit(...args); if (pressedAt >= 0) drawn = true; };
    });
    for (let n = 0; n < Keys; ++n) {
      await page.keyboard.press(n % 2 ? 'ArrowUp' : 'ArrowDown');
      await new Promise((r) => setTimeout(r, 60));
    }
    const frames = await page.evaluate(() => keyFrames);
    await page.close();
    const within = frames.filter((f) => f <= 1).length;
    out.push(`key to its frame (${frames.length} of ${Keys} keys drawn): shown in the next animation frame ` +
             `${within} times, later ${frames.length - within} times (frames after the key: median ${median(frames)}, ` +
             `most ${Math.max(...frames)})`);

    const wasm = fs.readFileSync(path.join(Web, 'meridox.wasm'));
    const script = fs.readFileSync(path.join(Web, 'meridox.js'));
    const gz = (b) => zlib.gzipSync(b, {level: 9}).length;
    out.push(`meridox.wasm ${(wasm.length / 1024).toFixed(0)} KiB, ${(gz(wasm) / 1024).toFixed(0)} KiB gzipped; ` +
             `meridox.js ${(script.length / 1024).toFixed(0)} KiB, ${(gz(script) / 1024).toFixed(0)} KiB gzipped`);
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
  for (const line of out) console.log(line);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});

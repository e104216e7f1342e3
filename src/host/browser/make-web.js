// Lays out the browser edition from the linked module (make web):
//   WEB/      index.html (meridox-load.js inside it), meridox-page.js,
//             meridox.js, meridox.wasm, sw.js,
//             manifest.webmanifest and the icons: for any static web server
//   OFFLINE/  meridox.html: the same page, script and module in one file,
//             which opens from file:// as well
//
//   node make-web.js SOURCE MODULE_DIR ICON_DIR WEB OFFLINE
// SOURCE is this folder, MODULE_DIR holds meridox.js and meridox.wasm (its
// digest already written in), ICON_DIR the native build's drawn icons.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [source, moduleDir, iconDir, web, offline] = process.argv.slice(2);
if (!offline) {
  console.error('usage: node make-web.js SOURCE MODULE_DIR ICON_DIR WEB OFFLINE');
  process.exit(2);
}
const read = (file) => fs.readFileSync(file);
const wasm = read(path.join(moduleDir, 'meridox.wasm'));
// Compiled at once as it loads, off the page's thread, where the browser
// takes the hint: all of it runs at the start.
const script = '//# allFunctionsCalledOnLoad\n' + read(path.join(moduleDir, 'meridox.js')).toString();
const digest = crypto.createHash('sha256').update(wasm).digest('hex');
const integrity = crypto.createHash('sha256').update(wasm).digest('base64');
if (!script.includes(digest)) throw new Error('meridox.js does not carry the digest of meridox.wasm');
const template = read(path.join(source, 'index.html')).toString();
const pageScript = read(path.join(source, 'meridox-page.js')).toString();
const loader = read(path.join(source, 'meridox-load.js')).toString();
const icon = (size) => path.join(iconDir, `${size}x${size}`, 'apps', 'org.meridox.Meridox.png');

// Text that goes inside a <script> element as it is: it must not close it.
function scriptText(text, name) {
  if (/<\/script/i.test(text)) throw new Error(`${name} holds "</script": it cannot be put into the page`);
  return text;
}

fs.mkdirSync(web, {recursive: true});
fs.mkdirSync(offline, {recursive: true});
const served = template
  .replace('<!--head-->', () => ['<link rel="icon" href="icon-32.png" sizes="32x32">',
                           '<link rel="icon" href="icon.svg" type="image/svg+xml">',
                           '<link rel="apple-touch-icon" href="icon-256.png">',
                           '<link rel="manifest" href="manifest.webmanifest">',
                           // fetched while the page loads, and compiling from the page's first script on
                           '<link rel="preload" href="meridox.wasm" as="fetch" type="application/wasm" crossorigin ' +
                             `id="meridox-module-link" data-integrity="sha256-${integrity}">`,
                           `<script>${scriptText(loader, 'meridox-load.js')}</script>`,
                           // run once the page is read, and the browser draws nothing before they
                           // have: not an empty page first, and the program's first frame at once
                           // where the module has compiled by then
                           '<script src="meridox.js" defer blocking="render"></script>',
                           '<script src="meridox-page.js" defer blocking="render"></script>'].join('\n'))
  .replace('<!--body-->', () => '');
fs.writeFileSync(path.join(web, 'index.html'), served);
fs.writeFileSync(path.join(web, 'meridox-page.js'), pageScript);
fs.writeFileSync(path.join(web, 'meridox.js'), script);
fs.writeFileSync(path.join(web, 'meridox.wasm'), wasm);
fs.writeFileSync(path.join(web, 'sw.js'), read(path.join(source, 'sw.js')).toString().replace('@MERIDOX_MODULE_SHA256@', () => digest));
fs.copyFileSync(path.join(source, 'manifest.webmanifest'), path.join(web, 'manifest.webmanifest'));
fs.copyFileSync(icon(32), path.join(web, 'icon-32.png'));
fs.copyFileSync(icon(256), path.join(web, 'icon-256.png'));
fs.copyFileSync(path.join(iconDir, 'scalable', 'apps', 'org.meridox.Meridox.svg'), path.join(web, 'icon.svg'));

// One file: the module in base64 and the scripts inline; the page takes
// the module from there rather than fetching it (file:// allows no fetch).
const single = template
  .replace('<!--head-->', () => `<link rel="icon" href="data:image/png;base64,${read(icon(32)).toString('base64')}">`)
  .replace('<!--body-->', () => [
    `<script type="application/octet-stream" id="meridox-module">${wasm.toString('base64')}</script>`,
    `<script>${scriptText(loader, 'meridox-load.js')}</script>`,
    `<script>${scriptText(script, 'meridox.js')}</script>`,
    `<script>${scriptText(pageScript, 'meridox-page.js')}</script>`,
  ].join('\n'));
fs.writeFileSync(path.join(offline, 'meridox.html'), single);

//# allFunctionsCalledOnLoad
// The browser edition's module loader, the first script of the page (make
// web puts it inside the page's head, or after the module's bytes in the
// single-file edition): it asks for the module at once, so that the module
// compiles while the page's scripts load, and leaves the promise of it in
// meridoxModuleLoad for meridox-page.js.
'use strict';
window.meridoxModuleLoad = (function() {
  // The module, compiled, and the digest of its bytes for the start-up file
  // check. From the file beside the page it is compiled as it arrives, while
  // the browser checks the bytes against the digest fixed at build time (the
  // preload link's data-integrity, given to a fetch that takes the preload's
  // download). Bytes the
  // browser refuses, or a file that did not come, are fetched again without
  // that check and digested here, where the browser can (crypto.subtle needs
  // HTTPS, a local address or a file): the program then shows its
  // altered-file screen, or runs unchecked, as with a file it cannot read. The
  // single-file edition carries the bytes in the page.
  function loadModule() {
    var inline = document.getElementById('meridox-module');
    if (inline) {
      var text = atob(inline.textContent.trim());
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return compileAndDigest(bytes);
    }
    var link = document.getElementById('meridox-module-link');
    var integrity = link && link.getAttribute('data-integrity');
    if (!integrity) return fetchUnchecked();
    return fetch('meridox.wasm', {integrity: integrity}).then(function(response) {
      var checked = hex(atob(integrity.replace(/^sha256-/, '')));
      return compileResponse(response).then(function(compiled) { return {module: compiled, digest: checked}; });
    }, fetchUnchecked);
  }
  function fetchUnchecked() {
    return fetch('meridox.wasm', {cache: 'no-store'}).then(function(response) {
      if (!response.ok) throw new Error('meridox.wasm: ' + response.status);
      return response.arrayBuffer();
    }).then(function(buffer) { return compileAndDigest(new Uint8Array(buffer)); });
  }
  function compileResponse(response) {
    if (!response.ok) throw new Error('meridox.wasm: ' + response.status);
    // A server that names no wasm type gets the bytes compiled once they are all in.
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || ''))
      return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then(function(buffer) { return WebAssembly.compile(buffer); });
  }
  function compileAndDigest(bytes) {
    var hash = window.crypto && crypto.subtle ? crypto.subtle.digest('SHA-256', bytes).then(function(digest) {
      return hex(String.fromCharCode.apply(null, new Uint8Array(digest)));
    }) : Promise.resolve(undefined);
    return Promise.all([WebAssembly.compile(bytes), hash]).then(function(done) {
      return {module: done[0], digest: done[1]};
    });
  }
  function hex(binary) {
    var digits = '';
    for (var i = 0; i < binary.length; ++i) digits += ('0' + binary.charCodeAt(i).toString(16)).slice(-2);
    return digits;
  }

  // Once compiled it is also left in meridoxModuleReady, for the page to
  // start the program at once if it is compiled by the time meridox.js runs.
  return loadModule().then(function(loaded) {
    window.meridoxModuleReady = loaded;
    return loaded;
  });
})();

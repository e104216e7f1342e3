// The browser edition's service worker: it keeps the page's files, so that
// once opened the edition starts without a network; each build has a cache of
// its own, named by its module's digest, and the ones before it are dropped.
'use strict';
var Cache = 'meridox-@MERIDOX_MODULE_SHA256@';
var Files = ['./', 'index.html', 'meridox-page.js', 'meridox.js', 'meridox.wasm', 'manifest.webmanifest',
             'icon-32.png', 'icon-256.png', 'icon.svg'];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(Cache).then(function(cache) { return cache.addAll(Files); })
                      .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) { return name.indexOf('meridox-') === 0 && name !== Cache; })
                           .map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The kept files first (the address's settings do not change them); what is
// not kept comes from the network.
self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(Cache).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function(kept) {
      return kept || fetch(event.request);
    });
  }));
});

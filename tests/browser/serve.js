// A static file server on 127.0.0.1 for the browser tests and figures: one
// folder, any free port, every request logged (the test that nothing is
// fetched after load reads the log).
//   const server = await serve(folder); server.url; server.requests; await server.close();
//   serve(folder, {'.wasm': 'application/octet-stream'}) names a type of its own for an extension.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

function serve(folder, types = {}) {
  const root = path.resolve(folder);
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push({url: request.url, at: Date.now()});
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const extension = path.extname(file);
    response.writeHead(200, {'Content-Type': types[extension] || Types[extension] || 'application/octet-stream',
                             'Cache-Control': 'no-cache'});
    response.end(fs.readFileSync(file));
  });
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise((done) => {
      for (const socket of sockets) socket.destroy();
      server.close(() => done());
    }),
  })));
}

module.exports = {serve};

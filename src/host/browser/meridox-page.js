//# allFunctionsCalledOnLoad
// The browser edition's page: it reads its settings from its address, starts
// the program on the module that meridox-load.js loads and checks, and gives
// the program (through BrowserPage.js) a canvas, the keyboard, the speaker,
// the clipboard and downloads.
//
// Settings in the address (all optional):
//   colours=B,M      the colour numbers of the command line (colors= too)
//   clock=HH:MM:SS   the time of day to start at; the clock runs on from there
//   frozen=1         with clock=: the clock stands still (for tests)
//   dos=M.N          the DOS version reported (--dos-version)
//   display=N        the display combination code (--display-code)
//   rows=25|43|50    the text rows of the screen the program starts from
//   scale=N          a fixed scale instead of the largest whole one that fits
//   fault=200|205|207  a run-time error at the first key (for tests)
'use strict';
(function() {
  var query = new URLSearchParams(location.search);
  var canvas = document.getElementById('screen');
  var context = null;  // made with the first picture, so that this script returns at once
  var note = document.getElementById('note');
  var keysNote = document.getElementById('keys');  // the keys browsers keep, named until the first key
  var moduleLoad = window.meridoxModuleLoad || Promise.reject(new Error('meridox-load.js is missing'));
  var stats = window.meridoxStats = {
    start: performance.now(), firstFrame: 0, blits: 0, frames: 0, saved: [], clipboard: [], tones: [],
    ended: null, moduleState: null, errors: [],
  };

  function show(text, withRestart) {
    if (keysNote) keysNote.hidden = true;
    note.textContent = text;
    if (withRestart) {
      var again = document.createElement('button');
      again.textContent = 'Start again';
      again.onclick = function() { location.reload(); };
      note.appendChild(document.createTextNode(' '));
      note.appendChild(again);
    }
    note.hidden = false;
  }

  // The command line from the address.
  function argumentsFromAddress() {
    var args = [];
    var pairs = [['clock', '--clock'], ['dos', '--dos-version'], ['display', '--display-code'], ['rows', '--start-rows']];
    pairs.forEach(function(pair) {
      if (query.has(pair[0])) args.push(pair[1] + '=' + query.get(pair[0]));
    });
    var colours = query.get('colours') || query.get('colors');
    if (colours) args.push.apply(args, colours.split(/[,\s]+/).filter(Boolean).slice(0, 2));
    return args;
  }

  // The picture: the largest whole scale that fits, sharp, centred on the border's colour.
  var fixedScale = Math.max(0, Math.min(16, parseInt(query.get('scale'), 10) || 0));
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var scale = fixedScale ||
        Math.max(1, Math.floor(Math.min(innerWidth * ratio / canvas.width, innerHeight * ratio / canvas.height)));
    canvas.style.width = canvas.width * scale / ratio + 'px';
    canvas.style.height = canvas.height * scale / ratio + 'px';
  }
  addEventListener('resize', fit);

  // The speaker: the host's band-limited tone, rendered by the module on
  // this thread, started with the first key (browsers allow sound only after
  // the user has done something).
  var audio = null;
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !Module.meridoxIO) return;
    try {
      audio = new Context();
      var processor = audio.createScriptProcessor(1024, 0, 1);
      processor.onaudioprocess = function(event) {
        var out = event.outputBuffer.getChannelData(0);
        Module.meridoxIO.renderTone(out, audio.sampleRate);
        if (window.meridoxAudioLog) window.meridoxAudioLog.push({rate: audio.sampleRate, data: Array.from(out)});
      };
      processor.connect(audio.destination);
    } catch (e) {
      audio = null;
    }
  }

  // The keyboard, by the keys' positions. Alt-Enter switches full screen;
  // Ctrl-Shift-V is left to the browser, whose paste then types the text.
  var held = 0;
  var down = new Set();  // keys pressed since the page had the focus
  var heldBits = {ShiftLeft: 9, ShiftRight: 10, ControlLeft: 11, ControlRight: 12, AltLeft: 13, AltRight: 14};
  var modifiers = new Set(Object.keys(heldBits).concat(['MetaLeft', 'MetaRight', 'AltGraph', 'CapsLock', 'NumLock']));
  function bits(event, up) {
    var value = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    if (event.getModifierState('NumLock')) value |= 8;
    if (event.getModifierState('CapsLock')) value |= 16;
    if (event.getModifierState('ScrollLock')) value |= 32;
    if (event.getModifierState('AltGraph')) value |= 64;
    if (event.repeat) value |= 128;
    if (up) value |= 256;
    var bit = heldBits[event.code];
    if (bit) held = up ? held & ~(1 << bit) : held | (1 << bit);
    return value | held;
  }
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(function() {});
  }
  function key(event, up) {
    if (keysNote) keysNote.hidden = true;
    if (!Module.meridoxIO || stats.ended !== null) return;
    if (!up && event.code === 'Enter' && event.altKey && !event.ctrlKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.code === 'KeyV' && event.ctrlKey && event.shiftKey && !event.altKey) return;
    event.preventDefault();
    if (!up) {
      // A key held when the page got the focus repeats without having been pressed here.
      if (event.repeat && !down.has(event.code)) return;
      down.add(event.code);
      if (!modifiers.has(event.code)) startAudio();
    } else if (!down.delete(event.code)) {
      return;  // let go of a key pressed elsewhere
    }
    Module.meridoxIO.pushKey(event.code, event.key, bits(event, up));
  }
  addEventListener('keydown', function(event) { key(event, false); });
  addEventListener('keyup', function(event) { key(event, true); });
  addEventListener('blur', function() {
    // The keys let go elsewhere send no key-up here.
    held = 0;
    down.clear();
    if (Module.meridoxIO) Module.meridoxIO.pushKey('', '', 256);
  });
  addEventListener('paste', function(event) {
    var text = event.clipboardData && event.clipboardData.getData('text/plain');
    event.preventDefault();
    if (text && Module.meridoxIO && stats.ended === null) Module.meridoxIO.pushPaste(text);
  });

  var fault = parseInt(query.get('fault'), 10) || 0;
  var page = {
    clockSetting: function() { return !query.has('clock') ? 0 : query.get('frozen') === '1' ? 2 : 1; },
    takeFault: function() {
      var asked = fault;
      fault = 0;
      return asked;
    },
    picture: function(width, height, border) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        fit();
      }
      document.body.style.background = border;
    },
    // The picture's pixels (a view of the module's memory, valid for this
    // call) of which the area X, Y, WIDTH x HEIGHT changed.
    blit: function(frame, frameWidth, x, y, width, height) {
      // Desynchronized: a change goes to the screen without a frame of the
      // page's compositor, which is most of what the clock's redraw once a
      // second costs while the program waits.
      if (!context) context = canvas.getContext('2d', {alpha: false, desynchronized: true});
      context.putImageData(new ImageData(frame, frameWidth), 0, 0, x, y, width, height);
      stats.blits++;
      if (!stats.firstFrame) stats.firstFrame = performance.now();
    },
    speaker: function(on, hz) {
      stats.tones.push({on: on, hz: hz, at: performance.now()});
      if (on && audio && audio.state === 'suspended') audio.resume();
    },
    clipboard: function(text) {
      stats.clipboard.push(text);
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function() { copyByCommand(text); });
      } else {
        copyByCommand(text);
      }
    },
    filePlaced: function(name, bytes) {
      stats.saved.push({name: name, bytes: bytes});
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    },
    finish: function(status) {
      stats.ended = status;
      if (audio) audio.close();
      show('MERIDOX has ended' + (status ? ' (status ' + status + ').' : '.'), true);
    },
  };
  // Where the asynchronous clipboard is refused (no focus, no permission).
  function copyByCommand(text) {
    var area = document.createElement('textarea');
    area.value = text;
    document.body.appendChild(area);
    area.select();
    try {
      document.execCommand('copy');
    } catch (e) {
    }
    area.remove();
    canvas.focus();
  }

  function failed(error) { show('MERIDOX could not be loaded: ' + error.message, true); }

  window.Module = {
    page: page,
    onRuntimeInitialized: function() { Module.meridoxIO.start(argumentsFromAddress()); },
    print: function(text) { console.log(text); },
    printErr: function(text) {
      stats.errors.push(text);
      console.warn(text);
      if (/^meridox: /.test(text)) show(text, false);
    },
  };
  // The module is asked for first (meridox-load.js), and compiles while the
  // page's scripts load; it is instantiated, and the program starts, once
  // both are done: at once, in meridox.js's start, where it has compiled by
  // then (and the program's first frame comes before the browser first
  // draws the page), else when it has.
  var wanted = new Promise(function(resolve) {
    Module.instantiateWasm = function(imports, receive) {
      var ready = window.meridoxModuleReady;
      if (ready) {
        var instance = null;
        try {
          instance = new WebAssembly.Instance(ready.module, imports);
        } catch (e) {
          // a browser that instantiates a module this size only asynchronously
        }
        if (instance) {
          Module.meridoxModuleDigest = ready.digest;
          receive(instance, ready.module);
          return instance.exports;
        }
      }
      resolve({imports: imports, receive: receive});
      return {};
    };
  });
  if (typeof MeridoxProgram === 'function') MeridoxProgram(Module);
  else failed(new Error('meridox.js is missing'));
  fit();
  canvas.focus();
  Promise.all([moduleLoad, wanted]).then(function(done) {
    Module.meridoxModuleDigest = done[0].digest;
    return WebAssembly.instantiate(done[0].module, done[1].imports).then(function(instance) {
      done[1].receive(instance, done[0].module);
    });
  }).catch(failed);

  // Installed as an app and kept for offline use, where the page is served.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && query.get('worker') !== '0')
    navigator.serviceWorker.register('sw.js').catch(function() {});
})();

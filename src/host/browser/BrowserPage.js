// The browser host's imports (linked with --js-library): the program's side
// of the page. The page (meridox-page.js) owns the canvas, the key listener,
// the audio and the downloads, and hands them over as Module.page before the
// module starts; what comes from the page waits in MeridoxIO's queues until
// the program takes it.
mergeInto(LibraryManager.library, {
  $MeridoxIO: {
    keys: [],      // key events not yet taken: [code, key, bits]
    pastes: [],    // clipboard texts to type
    wake: null,    // ends the pending wait, while the program waits
    timer: 0,
    waits: 0,      // waits ended, for the page's counters
    // Called by the page for each key event and paste.
    pushKey: function(code, key, bits) {
      MeridoxIO.keys.push([code, key, bits]);
      MeridoxIO.wakeUp();
    },
    pushPaste: function(text) {
      MeridoxIO.pastes.push(text);
      MeridoxIO.wakeUp();
    },
    waiting: function() { return MeridoxIO.wake !== null; },
    // Runs main with the command line Args, once the runtime is up. Not
    // emscripten's own start, which calls exit() when main returns, as main
    // does at the program's first wait (its stack unwound): that exit()
    // throws, and a page's first exception costs it 1.5 ms or more.
    start: function(args) {
      var argc = args.length + 1;
      var argv = stackAlloc((argc + 1) * 4);
      HEAP32[argv >> 2] = allocateUTF8OnStack(thisProgram);
      for (var i = 1; i < argc; i++) HEAP32[(argv >> 2) + i] = allocateUTF8OnStack(args[i - 1]);
      HEAP32[(argv >> 2) + argc] = 0;
      try {
        _main(argc, argv);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;  // the program's end, thrown through its stack
      }
    },
    // Fills the Float32Array Out with the speaker's tone at SampleRate.
    samples: 0,
    sampleCount: 0,
    renderTone: function(out, sampleRate) {
      if (MeridoxIO.sampleCount < out.length) {
        if (MeridoxIO.samples) _free(MeridoxIO.samples);
        MeridoxIO.samples = _malloc(out.length * 4);
        MeridoxIO.sampleCount = out.length;
      }
      _meridox_render_tone(MeridoxIO.samples, out.length, sampleRate);
      out.set(HEAPF32.subarray(MeridoxIO.samples >> 2, (MeridoxIO.samples >> 2) + out.length));
    },
    wakeUp: function() {
      var wake = MeridoxIO.wake;
      if (!wake) return;
      MeridoxIO.wake = null;
      if (MeridoxIO.timer) clearTimeout(MeridoxIO.timer);
      MeridoxIO.timer = 0;
      MeridoxIO.waits++;
      try {
        wake();
      } catch (e) {
        // The program ended: exit() throws its status through the rewound stack.
        if (!(e instanceof ExitStatus)) throw e;
      }
    },
  },
  $MeridoxIO__postset: 'Module["meridoxIO"] = MeridoxIO;',

  meridox_take_key__deps: ['$MeridoxIO'],
  meridox_take_key: function(code, codeSize, text, textSize) {
    var event = MeridoxIO.keys.shift();
    if (!event) return -1;
    stringToUTF8(event[0], code, codeSize);
    // The character it types: KeyboardEvent.key of one character (one or two UTF-16 units).
    var key = event[1];
    stringToUTF8(key.length === 1 || (key.length === 2 && key.codePointAt(0) > 0xFFFF) ? key : '', text, textSize);
    return event[2];
  },

  meridox_keys_queued__deps: ['$MeridoxIO'],
  meridox_keys_queued: function() { return MeridoxIO.keys.length + MeridoxIO.pastes.length; },

  meridox_paste_size__deps: ['$MeridoxIO'],
  meridox_paste_size: function() { return MeridoxIO.pastes.length ? lengthBytesUTF8(MeridoxIO.pastes[0]) + 1 : 0; },

  meridox_take_paste__deps: ['$MeridoxIO'],
  meridox_take_paste: function(text, size) { stringToUTF8(MeridoxIO.pastes.shift(), text, size); },

  // The one asynchronous import: the wasm stack unwinds to the browser's
  // event loop, and rewinds when a key comes or the time is up. It reaches
  // handleSleep on every call, the rewinding one included (the host has
  // looked at the queues before it waits).
  meridox_wait__deps: ['$MeridoxIO'],
  meridox_wait: function(ms) {
    // The test of the ASYNCIFY remove list notes what is on the stack at each wait.
    if (typeof meridoxWaitStacks !== 'undefined' && !Asyncify.currData) meridoxWaitStacks.push(new Error().stack);
    Asyncify.handleSleep(function(wakeUp) {
      MeridoxIO.wake = wakeUp;
      if (ms >= 0) MeridoxIO.timer = setTimeout(MeridoxIO.wakeUp, ms);
    });
  },

  meridox_clock_setting: function() { return Module.page.clockSetting(); },

  meridox_fault_asked: function() { return Module.page.takeFault(); },

  meridox_picture: function(width, height, border) {
    Module.page.picture(width, height, '#' + ('00000' + border.toString(16)).slice(-6));
  },

  meridox_blit: function(frame, frameWidth, frameHeight, x, y, width, height) {
    Module.page.blit(new Uint8ClampedArray(HEAPU8.buffer, frame, frameWidth * frameHeight * 4), frameWidth, x, y,
                     width, height);
  },

  meridox_speaker: function(on, hz) { Module.page.speaker(!!on, hz); },

  meridox_clipboard: function(text) { Module.page.clipboard(UTF8ToString(text)); },

  meridox_file_placed: function(name, bytes, size) {
    Module.page.filePlaced(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
  },

  meridox_finish: function(status) { Module.page.finish(status); },
});

// The JS side of the start-up file check (linked with --js-library): the
// module's bytes against the SHA-256 digest that the build writes over the
// mark below once the module is linked (cmake/WasmDigest.cmake).
mergeInto(LibraryManager.library, {
  meridox_program_file_state: function() {
    var expected = '@MERIDOX_MODULE_SHA256@';
    var actual = Module['meridoxModuleDigest'];  // a page computes it from the bytes it instantiated
    if (actual === undefined && ENVIRONMENT_IS_NODE) {
      // Under node the module is a file beside this one, read here.
      var bytes = require('fs').readFileSync(wasmBinaryFile);
      actual = require('crypto').createHash('sha256').update(bytes).digest('hex');
    }
    if (typeof actual !== 'string') return 2;
    return actual === expected ? 0 : 1;
  },
});

// The node build's poll() (linked with --js-library into meridox-node only).
// Emscripten 3.1.6's own fails with a TypeError on the files of its node file
// system (NODERAWFS gives them no stream operations); this one says the call
// is not there, and the batch's reads and writes then go ahead and block as
// node's do, which is what --calc - does when poll fails.
mergeInto(LibraryManager.library, {
  __syscall_poll: function(fds, nfds, timeout) { return -{{{ cDefine('ENOSYS') }}}; },
});

# After a wasm link: writes the module's SHA-256 digest over the mark that
# ProgramFile.js leaves in the JS beside it, for the start-up file check.
#   cmake -DModule=X.wasm -DScript=X.js -P WasmDigest.cmake
file(SHA256 "${Module}" Digest)
file(READ "${Script}" Text)
string(FIND "${Text}" "@MERIDOX_MODULE_SHA256@" Mark)
if(Mark EQUAL -1)
  message(FATAL_ERROR "${Script} has no mark for the module's digest")
endif()
string(REPLACE "@MERIDOX_MODULE_SHA256@" "${Digest}" Text "${Text}")
file(WRITE "${Script}" "${Text}")

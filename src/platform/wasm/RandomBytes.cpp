// Random bytes in WebAssembly: emscripten's getentropy draws them from the
// browser's crypto.getRandomValues (node's crypto under node).
#include <unistd.h>

#include "platform/Random.h"

bool PlatformRandomBytes(uint8_t* Bytes, size_t Count) { return getentropy(Bytes, Count) == 0; }

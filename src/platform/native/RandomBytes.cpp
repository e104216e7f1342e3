// Random bytes from the kernel, without waiting for its pool.
#include <sys/random.h>

#include "platform/Random.h"

bool PlatformRandomBytes(uint8_t* Bytes, size_t Count) {
  return getrandom(Bytes, Count, GRND_NONBLOCK) == static_cast<ssize_t>(Count);
}

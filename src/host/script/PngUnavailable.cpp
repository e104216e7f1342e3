// The PNG writer of a build without libpng (the node build: emscripten's port
// of it would be downloaded at build time). --screenshot says so and fails.
#include "host/script/Png.h"

bool WritePng(const std::string& Path, const uint32_t* Pixels, int Width, int Height, std::string* Error) {
  (void)Path, (void)Pixels, (void)Width, (void)Height;
  *Error = "this build writes no PNG files";
  return false;
}

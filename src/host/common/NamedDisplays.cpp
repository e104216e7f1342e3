/*
 * Copies two environment variables into owned strings, turning an unset one's null into empty.
 */
#include "host/common/NamedDisplays.h"

#include <cstdlib>

NamedDisplays DisplaysNamed() {
  auto Variable = [](const char* Name) {
    const char* Value = std::getenv(Name);
    return std::string(Value ? Value : "");
  };
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")};
}

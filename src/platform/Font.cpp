#include "platform/Font.h"

#include <cstring>

int FontMatch(const uint8_t Lines[16]) {
  for (int Code = 0; Code < 256; ++Code)
    if (std::memcmp(&BiosFontData[16 * Code], Lines, 16) == 0) return Code;
  return -1;
}

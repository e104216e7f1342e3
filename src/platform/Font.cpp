#include "platform/Font.h"

#include <cstring>

#include "platform/Display.h"

int FontMatch(const uint8_t Lines[GlyphHeight]) {
  for (int Code = 0; Code < 256; ++Code)
    if (std::memcmp(&BiosFontData[GlyphHeight * Code], Lines, GlyphHeight) == 0) return Code;
  return -1;
}

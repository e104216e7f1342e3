#include "platform/Font.h"

#include <cstring>

#include "platform/Display.h"

namespace {

// The font's glyphs by their 16 bytes: an open-addressed table of codes,
// twice as many slots as glyphs, built on first use. A glyph equal to one of
// a lower code is left out, so the first in code order is the one found.
constexpr int IndexSlots = 512;
constexpr uint16_t EmptySlot = 0xFFFF;

struct GlyphIndex {
  uint16_t Slots[IndexSlots];
};

int SlotOf(const uint8_t Lines[GlyphHeight]) {
  uint64_t Upper, Lower;
  std::memcpy(&Upper, Lines, 8);
  std::memcpy(&Lower, Lines + 8, 8);
  uint64_t Mixed = (Upper ^ (Lower * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<int>(Mixed >> 55);  // nine bits: 0..511
}

GlyphIndex BuildIndex() {
  GlyphIndex Index;
  for (uint16_t& Slot : Index.Slots) Slot = EmptySlot;
  for (int Code = 0; Code < 256; ++Code) {
    const uint8_t* Glyph = &BiosFontData[GlyphHeight * Code];
    int Slot = SlotOf(Glyph);
    while (Index.Slots[Slot] != EmptySlot &&
           std::memcmp(&BiosFontData[GlyphHeight * Index.Slots[Slot]], Glyph, GlyphHeight) != 0)
      Slot = (Slot + 1) % IndexSlots;
    if (Index.Slots[Slot] == EmptySlot) Index.Slots[Slot] = static_cast<uint16_t>(Code);
  }
  return Index;
}

}  // namespace

int FontMatch(const uint8_t Lines[GlyphHeight]) {
  static const GlyphIndex Index = BuildIndex();
  for (int Slot = SlotOf(Lines); Index.Slots[Slot] != EmptySlot; Slot = (Slot + 1) % IndexSlots)
    if (std::memcmp(&BiosFontData[GlyphHeight * Index.Slots[Slot]], Lines, GlyphHeight) == 0) return Index.Slots[Slot];
  return -1;
}

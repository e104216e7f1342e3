// UTF-8, the one decoder and encoder: for the program's compile-time texts,
// the hosts' text input and output, and the screen dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decodes one character at Text[At] of Size bytes into Character: returns
// its length, or 0 when the text ends inside it; a malformed byte gives
// length 1 and Character -1. Only the well-formed sequences of RFC 3629 are
// characters: an overlong form (C0 B1 for '1'), a surrogate (ED A0 80) or a
// code point past U+10FFFF is malformed, found so at its first byte out of
// place.
constexpr size_t Utf8Decode(const char* Text, size_t Size, size_t At, int32_t* Character) {
  uint8_t Lead = static_cast<uint8_t>(Text[At]);
  if (Lead < 0x80) {
    *Character = Lead;
    return 1;
  }
  size_t Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                  : Lead >= 0xE0 && Lead <= 0xEF ? 3
                  : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                 : 0;
  if (Length == 0) {
    *Character = -1;
    return 1;
  }
  // The second byte's range keeps out the overlong forms (after E0 and F0),
  // the surrogates (after ED) and what lies past U+10FFFF (after F4).
  uint8_t Lowest = Lead == 0xE0 ? 0xA0 : Lead == 0xF0 ? 0x90 : 0x80;
  uint8_t Highest = Lead == 0xED ? 0x9F : Lead == 0xF4 ? 0x8F : 0xBF;
  int32_t Value = Lead & (0x7F >> Length);
  for (size_t i = 1; i < Length; ++i) {
    if (At + i >= Size) return 0;
    uint8_t Next = static_cast<uint8_t>(Text[At + i]);
    if (Next < (i == 1 ? Lowest : 0x80) || Next > (i == 1 ? Highest : 0xBF)) {
      *Character = -1;
      return 1;
    }
    Value = (Value << 6) | (Next & 0x3F);
  }
  *Character = Value;
  return Length;
}

// The UTF-8 bytes of Character.
inline std::string Utf8Encode(char32_t Character) {
  std::string Out;
  if (Character < 0x80) {
    Out += static_cast<char>(Character);
  } else if (Character < 0x800) {
    Out += static_cast<char>(0xC0 | (Character >> 6));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  } else if (Character < 0x10000) {
    Out += static_cast<char>(0xE0 | (Character >> 12));
    Out += static_cast<char>(0x80 | ((Character >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Character >> 18));
    Out += static_cast<char>(0x80 | ((Character >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Character >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  }
  return Out;
}

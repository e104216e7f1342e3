// Code page 437 and UTF-8 for the tests' expectations, through the
// program's one table (the font's) and the one decoder and encoder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Font.h"
#include "platform/Utf8.h"

// Code page 437 text as UTF-8, each code as the font names it.
inline std::string Cp437Utf8(const uint8_t* Codes, int Length) {
  std::string Text;
  for (int i = 0; i < Length; ++i) Text += Utf8Encode(BiosFontUnicode[Codes[i]]);
  return Text;
}

// The code page 437 codes of UTF-8 text; a character the code page lacks
// (or a malformed byte) is left out.
inline std::string Cp437Codes(const std::string& Text) {
  std::string Codes;
  for (size_t At = 0; At < Text.size();) {
    int32_t Character;
    size_t Length = Utf8Decode(Text.data(), Text.size(), At, &Character);
    if (Length == 0) break;
    int Code = Character < 0 ? -1 : FontCodeOf(static_cast<char32_t>(Character));
    if (Code >= 0) Codes += static_cast<char>(Code);
    At += Length;
  }
  return Codes;
}

// How many characters UTF-8 text holds (a malformed byte counts as one).
inline size_t Utf8Characters(const std::string& Text) {
  size_t Count = 0;
  for (size_t At = 0; At < Text.size(); ++Count) {
    int32_t Character;
    size_t Length = Utf8Decode(Text.data(), Text.size(), At, &Character);
    At += Length == 0 ? Text.size() - At : Length;
  }
  return Count;
}

#include "host/common/Excerpt.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/Host.h"

namespace {

// The length of the printable UTF-8 character at Text[At]: 1 to 4, or 0 for a
// control character (C0, DEL, C1), a malformed or overlong sequence, or a
// surrogate.
size_t PrintableLength(const std::string& Text, size_t At) {
  uint8_t Lead = static_cast<uint8_t>(Text[At]);
  if (Lead >= 0x20 && Lead < 0x7F) return 1;
  int32_t Code;
  size_t Length = Utf8Decode(Text.data(), Text.size(), At, &Code);
  static const int32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (Length < 2 || Code < Smallest[Length] || Code < 0xA0 || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF)
    return 0;
  return Length;
}

// Appends the character at Text[At] as shown, escaped where it must be;
// returns how many bytes it took.
size_t AppendShown(const std::string& Text, size_t At, std::string* Shown) {
  char Character = Text[At];
  size_t Length = PrintableLength(Text, At);
  if (Character == '\\') {
    *Shown += "\\\\";
  } else if (Length > 0) {
    Shown->append(Text, At, Length);
    return Length;
  } else if (Character == '\n') {
    *Shown += "\\n";
  } else if (Character == '\r') {
    *Shown += "\\r";
  } else if (Character == '\t') {
    *Shown += "\\t";
  } else if (Character == '\x1b') {
    *Shown += "\\e";
  } else if (Character == '\0') {
    *Shown += "\\0";
  } else {
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<uint8_t>(Character));
    *Shown += Hex;
  }
  return 1;
}

}  // namespace

std::string Excerpt(const std::string& Text, size_t MaxCharacters, size_t WholeBytes) {
  std::string Shown;
  size_t At = 0, Whole = std::max(WholeBytes, Text.size());
  for (size_t Characters = 0; At < Text.size() && Characters < MaxCharacters; ++Characters)
    At += AppendShown(Text, At, &Shown);
  if (At < Whole) Shown += "... (" + std::to_string(Whole) + " bytes)";
  return Shown;
}

std::string ShownCharacter(const std::string& Text, size_t At) {
  std::string Shown;
  if (At < Text.size()) AppendShown(Text, At, &Shown);
  return Shown;
}

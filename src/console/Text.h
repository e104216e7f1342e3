// Texts as the program keeps them: length-prefixed code page 437 bytes with a
// fixed capacity, and constant texts written in the source as UTF-8 and turned
// into code page 437 at compile time through the font's Unicode table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Font.h"
#include "platform/Utf8.h"

// A text of at most Capacity characters: one length byte, then the characters.
template <int Capacity>
struct ShortString {
  uint8_t Length;
  uint8_t Chars[Capacity];
};

// A constant text converted from a UTF-8 literal: MakeText<32>("(1) Voltage ...").
// A character outside code page 437, or a text longer than Capacity, does not compile.
template <int Capacity, size_t N>
consteval ShortString<Capacity> MakeText(const char (&Utf8)[N]) {
  ShortString<Capacity> Result{};
  size_t At = 0;
  int Length = 0;
  while (At + 1 < N) {
    int32_t Character = -1;
    size_t Used = Utf8Decode(Utf8, N - 1, At, &Character);
    if (Used == 0 || Character < 0) throw "malformed UTF-8";
    At += Used;
    int Code = FontCodeOf(static_cast<char32_t>(Character));
    if (Code < 0) throw "character outside code page 437";
    if (Length >= Capacity) throw "text longer than its capacity";
    Result.Chars[Length++] = static_cast<uint8_t>(Code);
  }
  Result.Length = static_cast<uint8_t>(Length);
  return Result;
}

// A view of any text, as the drawing operations take it.
struct TextSpan {
  const uint8_t* Chars;
  int Length;
  template <int Capacity>
  TextSpan(const ShortString<Capacity>& Text) : Chars(Text.Chars), Length(Text.Length) {}
  TextSpan(const uint8_t* TextChars, int TextLength) : Chars(TextChars), Length(TextLength) {}
};

// Appends Source to Target, as far as Target's capacity allows.
template <int Capacity>
void AppendText(ShortString<Capacity>& Target, TextSpan Source) {
  for (int i = 0; i < Source.Length && Target.Length < Capacity; ++i) Target.Chars[Target.Length++] = Source.Chars[i];
}

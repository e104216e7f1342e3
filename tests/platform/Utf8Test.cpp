// The one UTF-8 decoder: each well-formed sequence of RFC 3629 is its
// character; overlong forms, surrogates, code points past U+10FFFF and stray
// bytes are malformed at their first byte out of place; a sequence the text
// cuts short waits for the rest.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"

namespace {

TEST(Utf8Test, OnlyWellFormedSequencesAreCharacters) {
  struct Case {
    std::string Bytes;
    size_t Length;      // 0: cut short
    int32_t Character;  // -1: malformed
  } Cases[] = {
      {"1", 1, '1'},
      {"\xc2\xb5", 2, 0xB5},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xee\x80\x80", 3, 0xE000},
      {"\xef\xbf\xbd", 3, 0xFFFD},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      // Overlong forms.
      {"\xc0\xb1", 1, -1},
      {"\xc1\xbf", 1, -1},
      {"\xe0\x80\xb1", 1, -1},
      {"\xe0\x9f\xbf", 1, -1},
      {"\xf0\x80\x80\xb1", 1, -1},
      {"\xf0\x8f\xbf\xbf", 1, -1},
      // Surrogates, and past U+10FFFF.
      {"\xed\xa0\x80", 1, -1},
      {"\xed\xbf\xbf", 1, -1},
      {"\xf4\x90\x80\x80", 1, -1},
      {"\xf5\x80\x80\x80", 1, -1},
      {"\xff", 1, -1},
      // Stray and missing continuation bytes.
      {"\xb5", 1, -1},
      {"\xc2"
       "1",
       1, -1},
      {"\xe2\x86"
       "1",
       1, -1},
      // Cut short by the end of the text.
      {"\xc2", 0, 0},
      {"\xe2\x86", 0, 0},
      {"\xf0\x9f\x98", 0, 0},
  };
  for (const Case& C : Cases) {
    int32_t Character = 0;
    size_t Length = Utf8Decode(C.Bytes.data(), C.Bytes.size(), 0, &Character);
    EXPECT_EQ(Length, C.Length) << testing::PrintToString(C.Bytes);
    if (C.Length > 0) {
      EXPECT_EQ(Character, C.Character) << testing::PrintToString(C.Bytes);
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string_view>

#include "window/HelpText.h"

namespace {

// Code page 437 bytes beyond plain ASCII that the manual may use: micro, ohm, degree.
bool IsShownByte(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == 0xE6 || c == 0xEA || c == 0xF8; }

void ExpectTexts(const char* const* texts, int count, std::size_t maxLength, const char* what) {
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(texts[i], nullptr) << what << ' ' << i;
    const std::string_view text(texts[i]);
    EXPECT_LE(text.size(), maxLength) << what << ' ' << i << ": \"" << text << '"';
    for (unsigned char c : text) {
      EXPECT_TRUE(IsShownByte(c)) << what << ' ' << i << " holds byte " << int(c);
    }
  }
}

TEST(HelpText, TextsFitTheirLinesAndUseOnlyShownCharacters) {
  ExpectTexts(HelpText, 147, 77, "HelpText");
  ExpectTexts(HelpHeading, 5, 22, "HelpHeading");
  ExpectTexts(HelpTermLabel, 15, 12, "HelpTermLabel");
}

TEST(HelpText, LinesThatTheViewerAndTheDocumentRelyOn) {
  struct Case {
    int line;
    const char* mustContain;
  };
  const Case cases[] = {
      {0, "MERIDOX.EXE"}, {0, "Information and Help"}, {25, "F12"}, {25, "#"}, {138, "W"}, {138, "MERIDOX.DOC"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(std::string_view(HelpText[c.line]).find(c.mustContain), std::string_view::npos)
        << "line " << c.line << " lacks \"" << c.mustContain << "\": " << HelpText[c.line];
  }
  EXPECT_STREQ(HelpText[40], "Units and terms used in the programme.");
}

// A heading, term label or blank line is inserted after each of these lines,
// so each must close its paragraph; a sentence must not run on below it.
TEST(HelpText, EveryBlockEndsItsParagraph) {
  const int blockEnds[] = {9,  13, 25, 30, 39, 40, 43,  45,  48,  52,  61,  67,
                           70, 73, 76, 81, 94, 97, 110, 116, 126, 133, 137, 146};
  for (int line : blockEnds) {
    const std::string_view text(HelpText[line]);
    ASSERT_FALSE(text.empty()) << "line " << line;
    EXPECT_EQ(text.back(), '.') << "line " << line << ": " << text;
  }
}

}  // namespace

// The text layer: drawing plain, XOR and highlighted text to the pixel, and
// reading characters back from the screen.
#include <gtest/gtest.h>

#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

// Colour index of pixel (X, Y) of cell (Column, Row).
uint8_t CellPixel(int Column, int Row, int X, int Y) { return DisplayPixel(Display, Column * 8 + X, Row * 16 + Y); }

// Whether every pixel of the cell is glyph-colour where the BIOS glyph of Code
// is set and Other elsewhere.
bool CellShows(int Column, int Row, uint8_t Code, uint8_t Glyph, uint8_t Other) {
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X) {
      bool Set = BiosFontData[16 * Code + Y] & (0x80 >> X);
      if (CellPixel(Column, Row, X, Y) != (Set ? Glyph : Other)) return false;
    }
  return true;
}

bool CellIs(int Column, int Row, uint8_t Colour) {
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X)
      if (CellPixel(Column, Row, X, Y) != Colour) return false;
  return true;
}

std::string Read(uint8_t Column, uint8_t Count, uint8_t Row) {
  CurrentRow = Row;
  ReadCells(Column, Count);
  return std::string(reinterpret_cast<const char*>(EntryBuffer.Chars), EntryBuffer.Length);
}

class TextOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestHost(); }
};

TEST_F(TextOutputTest, WriteTextColoursDrawPlainXorAndHighlight) {
  struct Case {
    uint8_t Colour, Under, Glyph, Other;
  } Cases[] = {
      {15, 2, 15, 0},   // plain: the rest of the cell turns 0
      {13, 2, 13, 0},   // key hint, " Error! "
      {61, 2, 13, 0},   // help headings: bits 4..6 have no effect
      {58, 2, 10, 0},   // the help title line
      {157, 6, 15, 2},  // highlight bar of colour 2 with white text
      {156, 6, 15, 3},  // the save confirmation's bar of colour 3
      {149, 2, 7, 2},   // DOS version: XOR 5 over the background
      {159, 2, 13, 2},  // the notice line: XOR 15 over the background
  };
  for (const Case& C : Cases) {
    ClearWindow(C.Under, 0, 5, 79, 5);
    TextColour = C.Colour;
    WriteText(10, 5, MakeText<3>("abc"));
    SCOPED_TRACE(int(C.Colour));
    EXPECT_TRUE(CellShows(10, 5, 'a', C.Glyph, C.Other));
    EXPECT_TRUE(CellShows(12, 5, 'c', C.Glyph, C.Other));
    EXPECT_TRUE(CellIs(13, 5, C.Under)) << "the cell after the text is untouched";
    EXPECT_TRUE(CellIs(9, 5, C.Under));
  }
}

TEST_F(TextOutputTest, XorTextWrittenTwiceRestoresTheArea) {
  ClearWindow(2, 0, 5, 79, 5);
  TextColour = 149;
  WriteText(48, 5, MakeText<14>("DOS 7.1 in use"));
  EXPECT_FALSE(CellIs(48, 5, 2));
  WriteText(48, 5, MakeText<14>("DOS 7.1 in use"));
  for (int Column = 48; Column < 62; ++Column) EXPECT_TRUE(CellIs(Column, 5, 2));
}

TEST_F(TextOutputTest, TextsAreCutAtEightyCharacters) {
  ShortString<100> Long{};
  for (int i = 0; i < 100; ++i) Long.Chars[i] = 'X';
  Long.Length = 100;
  ClearWindow(6, 0, 0, 79, 1);
  DrawGlyphs(0, 0, Long);
  EXPECT_TRUE(CellShows(79, 0, 'X', 15, 0));
  EXPECT_TRUE(CellIs(0, 1, 6)) << "nothing spills into the next row";
  TextColour = 13;
  WriteText(0, 1, Long);
  EXPECT_TRUE(CellShows(79, 1, 'X', 13, 0));
  EXPECT_TRUE(CellIs(0, 2, 0));
}

TEST_F(TextOutputTest, DrawingNeverLeavesDisplayMemory) {
  // Rows beyond the planes, columns beyond the row: nothing written, no crash.
  DrawGlyphs(75, 255, MakeText<10>("0123456789"));
  TextColour = 157;
  WriteText(79, 200, MakeText<10>("0123456789"));
  ClearWindow(3, 70, 250, 255, 255);
  CurrentRow = 255;
  ReadCells(250, 26);
  EXPECT_EQ(EntryBuffer.Length, 26);
}

TEST_F(TextOutputTest, ReadCellsRecognisesPlainTextInAnyColour) {
  ClearWindow(0, 0, 21, 79, 21);
  DrawGlyphs(43, 21, MakeText<7>("5.000 W"));
  TextColour = 13;
  WriteText(20, 21, MakeText<4>("1E10"));
  EXPECT_EQ(Read(41, 26, 21), " 5.000 W                  ");
  EXPECT_EQ(Read(19, 4, 21), "1E10");
  EXPECT_EQ(Read(41, 0, 21), "");
}

TEST_F(TextOutputTest, ReadCellsOfTheNoteAndOfAHighlightedLabel) {
  ClearWindow(0, 0, 22, 79, 22);
  DrawGlyphs(12, 22, MakeText<1>("#"));
  EXPECT_EQ(Read(11, 1, 22), "\x0E") << "the note glyph of the private font reads back as 0Eh";
  TextColour = 15;
  WriteText(13, 22, MakeText<1>("#"));
  EXPECT_EQ(Read(12, 1, 22), "#") << "the BIOS font still has '#'";
  TextColour = 157;
  WriteText(26, 22, MakeText<6>("Label!"));
  EXPECT_NE(Read(25, 6, 22), "Label!");
  ClearWindow(0, 0, 23, 79, 23);
  EXPECT_EQ(Read(0, 3, 23), "   ") << "blank cells read back as spaces";
  ClearWindow(2, 0, 23, 79, 23);
  EXPECT_EQ(Read(0, 1, 23), "\xDB") << "a cell of colour 2 has every pixel set: the full block";
}

TEST(IntToTextTest, FormsWithAndWithoutColon) {
  struct Case {
    int Value;
    bool Colon;
    const char* Text;
  } Cases[] = {{5, false, "  5"},   {14, false, " 14"}, {-3, false, " -3"}, {1234, false, "1234"},
               {207, false, "207"}, {5, true, ":05"},   {0, true, ":00"},   {59, true, ":59"}};
  for (const Case& C : Cases) {
    ShortString<12> Text = IntToText(C.Value, C.Colon);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Text.Chars), Text.Length), C.Text) << C.Value;
  }
}

}  // namespace

// Screen furniture: palette and border, boxes, the double-size title, the
// clock and the menu grid.
#include <gtest/gtest.h>

#include "console/Furniture.h"
#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

// Moves the BIOS cursor and leaves it there. A blank cell reads as 0, not as a space, which the
// tests below rely on.
uint8_t CharacterAt(uint8_t Column, uint8_t Row) {
  BiosSetCursor(Column, Row);
  return BiosReadCharacter();
}

// A cell is 8 x 16 pixels, and both line limits are included. One pixel of another colour makes
// the result false, so a false result only tells that something is drawn there.
bool CellIs(int Column, int Row, uint8_t Colour, int FromLine = 0, int ToLine = 15) {
  for (int Y = FromLine; Y <= ToLine; ++Y)
    for (int X = 0; X < 8; ++X)
      if (DisplayPixel(Display, Column * 8 + X, Row * 16 + Y) != Colour) return false;
  return true;
}

class FurnitureTest : public ::testing::Test {
 protected:
  // Display and the two colours are globals that the tests change, so each test starts from a new
  // host and the same colours.
  void SetUp() override {
    UseTestHost();
    BackgroundColour = 10;
    MenuColour = 2;
  }
};

TEST_F(FurnitureTest, SetPaletteRegisterMovesTheBorderExceptForRegisterZero) {
  // 3Fh serves as a marker: it differs from the value the border takes later, so it shows that
  // register 0 left the border alone.
  BiosSetBorder(0x3F);
  SetPaletteRegister(0, 0x2A);
  EXPECT_EQ(Display.Palette[0], 0x2A);
  EXPECT_EQ(Display.Border, 0x3F);
  SetPaletteRegister(13, 0x26);
  EXPECT_EQ(Display.Palette[13], 0x26);
  EXPECT_EQ(Display.Border, 0x11) << "BackgroundPalette[10]";
  EXPECT_EQ(MenuPalette[2], 0x2A);
  // The low three bits of an EGA colour add two thirds of blue, green and red, the high three one
  // third. 26h is 100110 in binary: red gets both parts, FFh, green only the larger, AAh, and blue
  // nothing.
  EXPECT_EQ(EgaToRgb(0x26), 0xFFAA00u) << "26h shows orange";
  EXPECT_EQ(EgaToRgb(0x11), 0x0055AAu);
}

// Each of the four bits becomes two. 18h splits into 0001, which widens to 00000011 = 03h, and
// 1000, which widens to 11000000 = C0h.
TEST_F(FurnitureTest, WideningDoublesEachPixel) {
  struct Case {
    uint8_t Line, Left, Right;
  } Cases[] = {{0x18, 0x03, 0xC0}, {0xF0, 0xFF, 0x00}, {0x81, 0xC0, 0x03}, {0x00, 0x00, 0x00}};
  for (const Case& C : Cases) {
    EXPECT_EQ(WidenNibble(C.Line >> 4), C.Left) << int(C.Line);
    EXPECT_EQ(WidenNibble(C.Line & 15), C.Right) << int(C.Line);
  }
}

// The same private glyphs serve each character of the title in turn, so after drawing they hold
// the last one.
TEST_F(FurnitureTest, TitleGlyphsHoldTheLastCharacterWidened) {
  ClearWindow(2, 0, 0, 79, 29);
  DrawTitle();
  const uint8_t* Last = &BiosFontData[16 * '1'];  // the 23rd character of the title
  for (int j = 0; j < 16; ++j) {
    int Glyph = j < 8 ? 0xF4 : 0xF6, Line = j < 8 ? 2 * j : 2 * (j - 8);
    EXPECT_EQ(PrivateFont[16 * Glyph + Line], WidenNibble(Last[j] >> 4));
    EXPECT_EQ(PrivateFont[16 * Glyph + Line + 1], WidenNibble(Last[j] >> 4));
    EXPECT_EQ(PrivateFont[16 * (Glyph + 1) + Line], WidenNibble(Last[j] & 15));
  }
  // The first character ('M') covers columns 17-18 of rows 2-3; 16 and 63 stay background.
  EXPECT_FALSE(CellIs(17, 2, 2));
  EXPECT_FALSE(CellIs(62, 3, 2));
  EXPECT_TRUE(CellIs(16, 2, 2));
  EXPECT_TRUE(CellIs(63, 3, 2));
  const uint8_t* M = &BiosFontData[16 * 'M'];
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 16; ++X) {
      // Halving both coordinates gives the font pixel behind each 2 x 2 block: X = 5 tests bit
      // mask 80h >> 2 = 20h.
      bool Set = M[Y / 2] & (0x80 >> (X / 2));
      ASSERT_EQ(DisplayPixel(Display, 17 * 8 + X, 2 * 16 + Y), Set ? 15 : 0) << X << "," << Y;
    }
}

// The screen is filled with colour 2 first, so that the panel in colour 0 shows how far it
// reaches: one column beyond the frame on both sides and no further.
TEST_F(FurnitureTest, BoxClearsAWiderPanelAndTheStripAbove) {
  ClearWindow(2, 0, 0, 79, 29);
  DrawBox(14, 1, 65, 4);
  EXPECT_EQ(CharacterAt(14, 1), 0xC9);  // ╔
  EXPECT_EQ(CharacterAt(65, 1), 0xBB);  // ╗
  EXPECT_EQ(CharacterAt(14, 4), 0xC8);  // ╚
  EXPECT_EQ(CharacterAt(65, 4), 0xBC);  // ╝
  for (int Column = 15; Column <= 64; ++Column) {
    EXPECT_EQ(CharacterAt(static_cast<uint8_t>(Column), 1), 0xCD);
    EXPECT_EQ(CharacterAt(static_cast<uint8_t>(Column), 4), 0xCD);
  }
  for (int Row = 2; Row <= 3; ++Row) {
    EXPECT_EQ(CharacterAt(14, static_cast<uint8_t>(Row)), 0xBA);
    EXPECT_EQ(CharacterAt(65, static_cast<uint8_t>(Row)), 0xBA);
    EXPECT_TRUE(CellIs(15, Row, 0));
    EXPECT_TRUE(CellIs(13, Row, 0)) << "one column beyond the frame";
    EXPECT_TRUE(CellIs(66, Row, 0));
    EXPECT_TRUE(CellIs(12, Row, 2));
    EXPECT_TRUE(CellIs(67, Row, 2));
  }
  EXPECT_TRUE(CellIs(13, 0, 0, 13, 15)) << "the strip of three lines above the box";
  EXPECT_TRUE(CellIs(66, 0, 0, 13, 15));
  EXPECT_TRUE(CellIs(13, 0, 2, 0, 12));
  EXPECT_TRUE(CellIs(12, 0, 2));
  EXPECT_TRUE(CellIs(40, 5, 2));
}

TEST_F(FurnitureTest, ClockReadsTheTimeOfDay) {
  struct Case {
    int Hour, Minute, Second;
    const char* Text;
  } Cases[] = {{14, 5, 33, " 14:05:33"}, {9, 5, 7, "  9:05:07"}, {0, 0, 0, "  0:00:00"}};
  for (const Case& C : Cases) {
    static_cast<TestHost*>(ActiveHost)->SetTimeOfDay(C.Hour, C.Minute, C.Second);
    ClearWindow(0, 0, 29, 79, 29);
    TextColour = 13;
    ShowClock();
    // The colour set before the call does not survive it: 13 comes back as 13 + 144 = 157, so code
    // that writes after the clock has to set its own colour.
    EXPECT_EQ(TextColour, 157);
    EXPECT_TRUE(CellIs(70, 29, 2) || !CellIs(70, 29, 0)) << "a bar of colour 2";
    std::string Seen;
    for (int Column = 70; Column <= 78; ++Column) {
      // Text on a highlight bar does not read back through the BIOS: compare with the glyph directly.
      uint8_t Lines[16];
      for (int Y = 0; Y < 16; ++Y) {
        Lines[Y] = 0;
        // Only pixels of colour 15 count as set, so the bar behind the text does not disturb the
        // match. The leftmost pixel becomes the highest bit, as in the font.
        for (int X = 0; X < 8; ++X)
          if (DisplayPixel(Display, Column * 8 + X, 29 * 16 + Y) == 15) Lines[Y] |= 0x80 >> X;
      }
      int Code = FontMatch(Lines);
      Seen += Code == 0 ? ' ' : static_cast<char>(Code);
    }
    EXPECT_EQ(Seen, C.Text);
  }
}

TEST_F(FurnitureTest, MenuItemsSitInTwoColumnsOfSix) {
  struct Case {
    int16_t Item;
    uint8_t Column, Row;
  } Cases[] = {{1, 7, 9}, {6, 7, 14}, {7, 41, 9}, {12, 41, 14}};
  // The cases are the first and last item of each column, where a wrong wrap from 6 to 7 would
  // show.
  for (const Case& C : Cases) {
    ClearWindow(0, 0, 0, 79, 29);
    TextColour = 15;
    DrawMenuItem(C.Item);
    EXPECT_EQ(CharacterAt(C.Column, C.Row), '(');
    EXPECT_EQ(CharacterAt(static_cast<uint8_t>(C.Column + 1), C.Row), MenuItemText[C.Item].Chars[1]);
    // An empty cell on the left proves that the item begins exactly at its column.
    EXPECT_EQ(CharacterAt(static_cast<uint8_t>(C.Column - 1), C.Row), 0);
  }
}

TEST_F(FurnitureTest, MenuItemInWhiteMatchesTheMainScreenDrawing) {
  ClearWindow(0, 0, 0, 79, 29);
  DrawGlyphs(41, 10, MenuItemText[8]);
  // The copy must be taken before the screen is cleared and the item drawn the second way. Item 8
  // belongs at column 41, row 10, which is where the direct drawing puts it.
  DisplayState Drawn = Display;
  ClearWindow(0, 0, 0, 79, 29);
  TextColour = 15;
  DrawMenuItem(8);
  // Only the pixel planes are compared; other parts of the display state may differ between the
  // two ways of drawing.
  EXPECT_EQ(0, memcmp(Drawn.Planes, Display.Planes, sizeof Drawn.Planes));
}

}  // namespace

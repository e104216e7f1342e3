// Display memory as the hosts and the read-back see it: the picture, the
// font's index and the cells recognised from the planes, each checked against
// a plain reading of the planes pixel by pixel; and stores that reach the end
// of display memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "console/TextOutput.h"
#include "host/common/ScreenCells.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

void SetPixel(int X, int Y, uint8_t Colour) {
  int Offset = Y * BytesPerLine + X / 8;
  uint8_t Bit = 0x80 >> (X % 8);
  for (int Plane = 0; Plane < 4; ++Plane) {
    if (Colour >> Plane & 1)
      Display.Planes[Plane][Offset] |= Bit;
    else
      Display.Planes[Plane][Offset] &= ~Bit;
  }
}

// The cell as recognised pixel by pixel: each colour, most common first, tried
// as the background; the first glyph of the font that the other pixels make.
ScreenCell ReadPixelByPixel(int Column, int Row) {
  uint8_t Pixels[16][8];
  int Count[16] = {};
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 8; ++X) ++Count[Pixels[Y][X] = DisplayPixel(Display, Column * 8 + X, Row * 16 + Y)];
  int Order[16];
  for (int i = 0; i < 16; ++i) Order[i] = i;
  std::stable_sort(Order, Order + 16, [&](int A, int B) { return Count[A] > Count[B]; });
  for (int Candidate = 0; Candidate < 16 && Count[Order[Candidate]] > 0; ++Candidate) {
    int Background = Order[Candidate];
    uint8_t Lines[16] = {};
    int Others[16] = {};
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 8; ++X)
        if (Pixels[Y][X] != Background) {
          Lines[Y] |= 0x80 >> X;
          ++Others[Pixels[Y][X]];
        }
    int Code = -1;
    for (int c = 0; c < 256 && Code < 0; ++c)
      if (std::memcmp(&BiosFontData[16 * c], Lines, 16) == 0) Code = c;
    if (Code < 0) continue;
    int Foreground = Background;
    for (int i = 0; i < 16; ++i)
      if (Others[i] > (Foreground == Background ? 0 : Others[Foreground])) Foreground = i;
    return {Code, static_cast<uint8_t>(Foreground), static_cast<uint8_t>(Background)};
  }
  return {-1, static_cast<uint8_t>(Count[Order[1]] > 0 ? Order[1] : Order[0]), static_cast<uint8_t>(Order[0])};
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestHost(); }
  std::mt19937 Random{17};
};

TEST_F(DisplayTest, FontIndexFindsTheFirstOfEqualGlyphs) {
  for (int Code = 0; Code < 256; ++Code) {
    int First = 0;
    while (std::memcmp(&BiosFontData[16 * First], &BiosFontData[16 * Code], 16) != 0) ++First;
    EXPECT_EQ(FontMatch(&BiosFontData[16 * Code]), First) << Code;
  }
  EXPECT_EQ(FontMatch(&BiosFontData[16 * 0x20]), 0);  // the blanks read as code 0
  for (int Trial = 0; Trial < 2000; ++Trial) {
    uint8_t Lines[16];
    std::memcpy(Lines, &BiosFontData[16 * (Random() % 256)], 16);
    Lines[Random() % 16] ^= static_cast<uint8_t>(1 << Random() % 8);
    int First = -1;
    for (int c = 0; c < 256 && First < 0; ++c)
      if (std::memcmp(&BiosFontData[16 * c], Lines, 16) == 0) First = c;
    ASSERT_EQ(FontMatch(Lines), First);
  }
}

TEST_F(DisplayTest, PictureShowsEachPixelsPaletteColour) {
  for (auto& Plane : Display.Planes)
    for (int i = 0; i < GraphicsHeight * BytesPerLine; ++i) Plane[i] = static_cast<uint8_t>(Random());
  for (uint8_t& Register : Display.Palette) Register = static_cast<uint8_t>(Random() & 0x3F);
  std::vector<uint32_t> Pixels(GraphicsWidth * GraphicsHeight);
  DisplayRender(Display, Pixels.data());
  for (int Y = 0; Y < GraphicsHeight; ++Y)
    for (int X = 0; X < GraphicsWidth; ++X)
      ASSERT_EQ(Pixels[Y * GraphicsWidth + X], EgaToRgb(Display.Palette[DisplayPixel(Display, X, Y)])) << X << "," << Y;
}

TEST_F(DisplayTest, CellsReadAsTheirPixelsShow) {
  // Every cell a glyph in one colour on another; some with stray pixels of a
  // third colour, some blank, some of noise.
  for (int Row = 0; Row < 30; ++Row)
    for (int Column = 0; Column < TextColumns; ++Column) {
      int Kind = Random() % 6;
      uint8_t Code = static_cast<uint8_t>(Random()), Glyph = Random() % 16, Back = Random() % 16;
      for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 8; ++X) {
          bool Set = BiosFontData[16 * Code + Y] & (0x80 >> X);
          uint8_t Colour = Kind == 0 ? Back : Kind == 5 ? Random() % 16 : Set ? Glyph : Back;
          SetPixel(Column * 8 + X, Row * 16 + Y, Colour);
        }
      if (Kind == 3) SetPixel(Column * 8 + Random() % 8, Row * 16 + Random() % 16, Random() % 16);
      if (Kind == 4)
        for (int Stray = 0; Stray < 3; ++Stray) SetPixel(Column * 8 + Stray, Row * 16 + 15, (Glyph + Back + 1) % 16);
    }
  for (int Row = 0; Row < 30; ++Row)
    for (int Column = 0; Column < TextColumns; ++Column) {
      ScreenCell Got = ReadScreenCell(Display, Column, Row), Want = ReadPixelByPixel(Column, Row);
      ASSERT_EQ(Got.Code, Want.Code) << Column << "," << Row;
      ASSERT_EQ(Got.Foreground, Want.Foreground) << Column << "," << Row;
      ASSERT_EQ(Got.Background, Want.Background) << Column << "," << Row;
    }
}

TEST_F(DisplayTest, StoresStopAtTheEndOfDisplayMemory) {
  // Row 51 starts at pixel line 816: its fourth line (819) is the last to
  // begin inside the 65,536 bytes of a plane, and ends inside it at byte 15.
  std::vector<uint8_t> Before(&Display.Planes[0][0], &Display.Planes[0][0] + sizeof Display.Planes);
  DrawGlyphs(10, 51, MakeText<8>("ABCDEFGH"));
  TextColour = 0x8F;
  WriteText(13, 50, MakeText<3>("xyz"));
  for (int Plane = 0; Plane < 4; ++Plane)
    for (int Offset = 800 * BytesPerLine; Offset < PlaneBytes; ++Offset) {
      int Line = Offset / BytesPerLine, Column = Offset % BytesPerLine;
      uint8_t Want = Before[Plane * PlaneBytes + Offset];
      if (Line >= 816 && Column >= 10 && Column < 18) Want = PrivateFont[16 * ("ABCDEFGH"[Column - 10]) + Line - 816];
      if (Line >= 800 && Line < 816 && Column >= 13 && Column < 16)
        Want ^= BiosFontData[16 * ("xyz"[Column - 13]) + Line - 800];
      ASSERT_EQ(Display.Planes[Plane][Offset], Want) << Plane << ": line " << Line << ", byte " << Column;
    }
}

}  // namespace

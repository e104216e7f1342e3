/*
 * Draws the standing parts of the screen (title, boxes, clock and menu items) and holds the two
 * colour numbers with the palettes they index. Text and frames go through the glyph and text
 * routines, while the strip above a box is stored straight into display memory. The title is drawn
 * at double size by rebuilding four glyphs of PrivateFont for each character. Several routines
 * depend on TextColour, which the caller sets, except that the clock sets its own and leaves it
 * changed.
 */
#include "console/Furniture.h"

#include <algorithm>

#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Dos.h"
#include "platform/VideoBios.h"

int16_t BackgroundColour = 10;
int16_t MenuColour = 2;

const uint8_t BackgroundPalette[16] = {
    0x00, 0x01, 0x14, 0x15, 0x05, 0x38, 0x30, 0x18,  // 0..7
    0x08, 0x28, 0x11, 0x31, 0x21, 0x29, 0x39, 0x22,  // 8..15
};
const uint8_t MenuPalette[16] = {
    0x18, 0x02, 0x2A, 0x23, 0x20, 0x04, 0x1C, 0x05,  // 0..7
    0x01, 0x11, 0x21, 0x19, 0x29, 0x2B, 0x15, 0x1D,  // 8..15
};

const ShortString<23> TitleText = MakeText<23>("MERIDOX WORKBENCH V 8.1");

// Indexed by item number, so entry 0 stays empty. Trailing blanks fill the shorter texts to 32
// cells, which gives the bar the same width on each item.
const ShortString<32> MenuItemText[13] = {
    {},
    MakeText<32>("(1) Voltage Ratio <> dB / Nepers"),  // 1
    MakeText<32>("(2) Power   Ratio <> dB / Nepers"),  // 2
    MakeText<32>("(3) Power <> dBm or dBW         "),  // 3
    MakeText<32>("(4) Volts across Zo <> dBm / dBW"),  // 4
    MakeText<32>("(5) dB mV in  75 Ω  <> dBm      "),  // 5
    MakeText<32>("(6) VSWR <> Return/Mismatch loss"),  // 6
    MakeText<32>("(7) Extra loss dB due to VSWR   "),  // 7
    MakeText<32>("(8) Noise figure <> NF/Kelvins  "),  // 8
    MakeText<32>("(9) Cascaded noise figures dB   "),  // 9
    MakeText<32>("(A) Line of sight path loss dB  "),  // 10
    MakeText<32>("(B) Parabolic antenna gain  dBi "),  // 11
    MakeText<32>("(C) Yagi gain (approximate) dBi "),  // 12
};

void SetPaletteRegister(uint8_t Register, uint8_t Value) {
  BiosSetPaletteRegister(Register, Value);
  // Register 0 leaves the border alone; any other register sets it again from the current
  // background colour, whatever Value is.
  if (Register != 0) BiosSetBorder(BackgroundPalette[BackgroundColour & 15]);
}

// Doubles each bit to make a glyph line twice as wide: 1010 becomes 11001100, as bit 1 fills bits
// 2 and 3 and bit 3 fills bits 6 and 7.
uint8_t WidenNibble(uint8_t Nibble) {
  uint8_t Wide = 0;
  for (int Bit = 0; Bit < 4; ++Bit)
    if (Nibble & (1 << Bit)) Wide |= 3 << (2 * Bit);
  return Wide;
}

// Each character takes two columns and two rows. The same four glyph codes serve all 23
// characters, so each one has to be drawn before the next pass rebuilds them. Needs PrivateFont
// loaded.
void DrawTitle() {
  constexpr int UpperLeft = 0xF4, UpperRight = 0xF5, LowerLeft = 0xF6, LowerRight = 0xF7;
  // The loop runs 23 times whatever the title's length, as the title box expects.
  for (int k = 1; k <= 23; ++k) {
    constexpr int HalfHeight = GlyphHeight / 2;  // each half of a glyph fills a cell, lines doubled
    const uint8_t* Glyph = &PrivateFont[GlyphHeight * TitleText.Chars[k - 1]];
    uint8_t Lines[GlyphHeight];
    for (int j = 0; j < GlyphHeight; ++j) Lines[j] = Glyph[j];  // the glyph may be one being rebuilt
    for (int j = 0; j < GlyphHeight; ++j) {
      uint8_t Left = WidenNibble(Lines[j] >> 4), Right = WidenNibble(Lines[j] & 15);
      int Target = j < HalfHeight ? 2 * j : 2 * (j - HalfHeight);
      uint8_t* LeftGlyph = &PrivateFont[GlyphHeight * (j < HalfHeight ? UpperLeft : LowerLeft)];
      uint8_t* RightGlyph = &PrivateFont[GlyphHeight * (j < HalfHeight ? UpperRight : LowerRight)];
      LeftGlyph[Target] = LeftGlyph[Target + 1] = Left;
      RightGlyph[Target] = RightGlyph[Target + 1] = Right;
    }
    const uint8_t Lower[2] = {LowerLeft, LowerRight}, Upper[2] = {UpperLeft, UpperRight};
    // The first character stands in columns 17 and 18, the last in 61 and 62.
    DrawGlyphs(static_cast<uint8_t>(2 * k + 15), 3, TextSpan(Lower, 2));
    DrawGlyphs(static_cast<uint8_t>(2 * k + 15), 2, TextSpan(Upper, 2));
  }
}

// Clears one column more than the frame on each side, then draws the edges and lastly the corners.
// Left, Top, Right and Bottom are the cells of the frame itself.
void DrawBox(int16_t Left, int16_t Top, int16_t Right, int16_t Bottom) {
  ClearWindow(0, static_cast<uint8_t>(Left - 1), static_cast<uint8_t>(Top), static_cast<uint8_t>(Right + 1),
              static_cast<uint8_t>(Bottom));
  // The strip: colour 0 over the three pixel lines above the box's top row.
  static const uint8_t Blank[3 * TextColumns] = {};
  // Cut to the screen's columns and first line. A box with Left 5 and Right 74 gets a strip from
  // column 4 to 75, 72 bytes wide.
  int First = std::max(Left - 1, 0), Last = std::min(Right + 1, TextColumns - 1),
      Line = std::max(GlyphHeight * Top - 3, 0);
  long Offset = static_cast<long>(Line) * BytesPerLine + First;
  // With Top 0 there is no line above the box, so Line is 0, the second test fails and nothing is
  // stored.
  if (First <= Last && Line < GlyphHeight * Top && Offset < PlaneBytes)
    DisplayStoreBlock(static_cast<uint16_t>(Offset), Blank, Last - First + 1, GlyphHeight * Top - Line);
  static const auto Horizontal = MakeText<1>("═"), Vertical = MakeText<1>("║");
  // The top and the bottom line each in one call, the same bytes as a call
  // for each of their cells.
  ShortString<TextColumns> Edge{};
  // Only columns on the screen are added, so Edge cannot outgrow its TextColumns characters.
  for (int Column = std::max<int>(Left, 0); Column <= std::min<int>(Right, TextColumns - 1); ++Column)
    Edge.Chars[Edge.Length++] = Horizontal.Chars[0];
  DrawGlyphs(static_cast<uint8_t>(std::max<int>(Left, 0)), static_cast<uint8_t>(Top), Edge);
  DrawGlyphs(static_cast<uint8_t>(std::max<int>(Left, 0)), static_cast<uint8_t>(Bottom), Edge);
  for (int Row = Top; Row <= Bottom; ++Row) {
    DrawGlyphs(static_cast<uint8_t>(Left), static_cast<uint8_t>(Row), Vertical);
    DrawGlyphs(static_cast<uint8_t>(Right), static_cast<uint8_t>(Row), Vertical);
  }
  // The corners come last because the side lines have just been drawn over the ends of both edges.
  DrawGlyphs(static_cast<uint8_t>(Left), static_cast<uint8_t>(Top), MakeText<1>("╔"));
  DrawGlyphs(static_cast<uint8_t>(Right), static_cast<uint8_t>(Bottom), MakeText<1>("╝"));
  DrawGlyphs(static_cast<uint8_t>(Right), static_cast<uint8_t>(Top), MakeText<1>("╗"));
  DrawGlyphs(static_cast<uint8_t>(Left), static_cast<uint8_t>(Bottom), MakeText<1>("╚"));
}

void ShowClock() {
  DosTime Time = DosGetTime();
  TextColour = 157;
  // Starts with length zero, so the hour is the first thing in it.
  ShortString<40> Clock{};
  AppendText(Clock, IntToText(Time.Hour, false));
  AppendText(Clock, IntToText(Time.Minute, true));
  AppendText(Clock, IntToText(Time.Second, true));
  WriteText(70, 29, Clock);
}

void DrawMenuItem(int16_t Item) {
  // Other numbers draw nothing, which also keeps the index inside MenuItemText.
  if (Item < 1 || Item > 12) return;
  WriteText(MenuItemColumn(Item), MenuItemRow(Item), MenuItemText[Item]);
}

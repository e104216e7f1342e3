#include "host/terminal/TerminalCells.h"

#include "host/common/ScreenCells.h"
#include "host/terminal/BlockCharacters.h"

namespace {

constexpr int CursorLines[2] = {13, 14};  // the key wait's underline cursor

// The first glyph of the font that matches Pixels in two colours on every
// line but the cursor's: its code, with the colours; -1 when none does.
int MatchBesideCursor(const CellPixels Pixels, uint8_t* Foreground, uint8_t* Background) {
  int Count[16] = {};
  for (int Line = 0; Line < GlyphHeight; ++Line)
    if (Line != CursorLines[0] && Line != CursorLines[1])
      for (int X = 0; X < GlyphWidth; ++X) ++Count[Pixels[Line][X]];
  for (int Candidate = 0; Candidate < 16; ++Candidate) {
    if (Count[Candidate] == 0) continue;
    uint8_t Lines[GlyphHeight] = {};
    int Other = -1;
    bool TwoColours = true;
    for (int Line = 0; Line < GlyphHeight; ++Line)
      for (int X = 0; X < GlyphWidth; ++X) {
        uint8_t Colour = Pixels[Line][X];
        if (Line == CursorLines[0] || Line == CursorLines[1] || Colour == Candidate) continue;
        if (Other >= 0 && Colour != Other) TwoColours = false;
        Other = Colour;
        Lines[Line] |= static_cast<uint8_t>(0x80 >> X);
      }
    if (!TwoColours) continue;
    for (int Code = 0; Code < 256; ++Code) {
      const uint8_t* Glyph = &BiosFontData[GlyphHeight * Code];
      bool Same = true;
      for (int Line = 0; Line < GlyphHeight && Same; ++Line)
        if (Line != CursorLines[0] && Line != CursorLines[1] && Glyph[Line] != Lines[Line]) Same = false;
      if (Same) {
        *Background = static_cast<uint8_t>(Candidate);
        *Foreground = static_cast<uint8_t>(Other >= 0 ? Other : Candidate);
        return Code;
      }
    }
  }
  return -1;
}

}  // namespace

TerminalCell TerminalCellAt(const DisplayState& State, int Column, int Row) {
  ScreenCell Cell = ReadScreenCell(State, Column, Row);
  if (Cell.Code >= 0 || State.Mode != GraphicsMode) return {CellUtf8(Cell), Cell.Foreground, Cell.Background, false};
  CellPixels Pixels;
  ReadCellPixels(State, Column, Row, Pixels);
  // The underline cursor over a glyph: both cursor lines in one colour.
  bool CursorLinesEven = true;
  for (int Line : CursorLines)
    for (int X = 0; X < GlyphWidth; ++X)
      CursorLinesEven = CursorLinesEven && Pixels[Line][X] == Pixels[CursorLines[0]][0];
  uint8_t Foreground = 0, Background = 0;
  int Code = CursorLinesEven ? MatchBesideCursor(Pixels, &Foreground, &Background) : -1;
  if (Code >= 0 && Pixels[CursorLines[0]][0] != Background) {
    ScreenCell Glyph = {Code, Foreground, Background};
    std::string Text = CellUtf8(Glyph);
    // A blank under the cursor: the underline takes the cursor's colour.
    if (Text == " ") Glyph.Foreground = Pixels[CursorLines[0]][0];
    return {Text, Glyph.Foreground, Glyph.Background, true};
  }
  uint32_t Rgb[16];
  DisplayPaletteRgb(State, Rgb);
  BlockChoice Block = ClosestBlock(Pixels, Rgb);
  return {Utf8Encode(Block.Character), Block.Foreground, Block.Background, false, false, true};
}

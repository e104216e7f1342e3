#include "host/common/ScreenCells.h"

#include <algorithm>

#include "platform/Host.h"

int ScreenRows(const DisplayState& State) {
  return State.Mode == GraphicsMode ? GraphicsHeight / GlyphHeight : (State.TextRows > 25 ? 50 : 25);
}

void ReadCellPixels(const DisplayState& State, int Column, int Row, CellPixels Pixels) {
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X)
      Pixels[Line][X] = DisplayPixel(State, Column * GlyphWidth + X, Row * GlyphHeight + Line);
}

ScreenCell ReadScreenCell(const DisplayState& State, int Column, int Row) {
  if (State.Mode != GraphicsMode) {
    uint8_t Attribute = State.Cells[Row][Column][1];
    return {State.Cells[Row][Column][0], static_cast<uint8_t>(Attribute & 15),
            static_cast<uint8_t>((Attribute >> 4) & 7)};
  }
  CellPixels Pixels;
  ReadCellPixels(State, Column, Row, Pixels);
  int Count[16] = {};
  for (const auto& Line : Pixels)
    for (uint8_t Colour : Line) ++Count[Colour];
  int Order[16];
  for (int i = 0; i < 16; ++i) Order[i] = i;
  std::stable_sort(Order, Order + 16, [&](int A, int B) { return Count[A] > Count[B]; });
  for (int Candidate = 0; Candidate < 16 && Count[Order[Candidate]] > 0; ++Candidate) {
    uint8_t Background = static_cast<uint8_t>(Order[Candidate]);
    uint8_t Lines[GlyphHeight] = {};
    int ForegroundCount[16] = {};
    for (int Line = 0; Line < GlyphHeight; ++Line)
      for (int Bit = 0; Bit < GlyphWidth; ++Bit)
        if (Pixels[Line][Bit] != Background) {
          Lines[Line] |= 0x80 >> Bit;
          ++ForegroundCount[Pixels[Line][Bit]];
        }
    int Code = FontMatch(Lines);
    if (Code < 0) continue;
    int Foreground = Background;
    for (int i = 0; i < 16; ++i)
      if (ForegroundCount[i] > (Foreground == Background ? 0 : ForegroundCount[Foreground])) Foreground = i;
    return {Code, static_cast<uint8_t>(Foreground), Background};
  }
  uint8_t Background = static_cast<uint8_t>(Order[0]);
  uint8_t Foreground = Count[Order[1]] > 0 ? static_cast<uint8_t>(Order[1]) : Background;
  return {-1, Foreground, Background};
}

std::string CellUtf8(const ScreenCell& Cell) {
  if (Cell.Code < 0) return Utf8Encode(0xFFFD);
  // The blank glyphs (0, 20h, FFh) all show as a space.
  if (Cell.Code == 0 || Cell.Code == 0x20 || Cell.Code == 0xFF) return " ";
  char32_t Character = BiosFontUnicode[Cell.Code];
  return Utf8Encode(Character == 0 ? 0xFFFD : Character);
}

std::string ScreenText(const DisplayState& State, bool UnreadableAsBlank) {
  std::string Text;
  for (int Row = 0; Row < ScreenRows(State); ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) {
      ScreenCell Cell = ReadScreenCell(State, Column, Row);
      Text += Cell.Code < 0 && UnreadableAsBlank ? std::string(" ") : CellUtf8(Cell);
    }
    Text += '\n';
  }
  return Text;
}

std::string ScreenAttributes(const DisplayState& State) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Text;
  for (int Row = 0; Row < ScreenRows(State); ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) {
      ScreenCell Cell = ReadScreenCell(State, Column, Row);
      if (Column > 0) Text += ' ';
      Text += Hex[Cell.Foreground & 15];
      Text += Hex[Cell.Background & 15];
    }
    Text += '\n';
  }
  return Text;
}

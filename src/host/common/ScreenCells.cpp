#include "host/common/ScreenCells.h"

#include <algorithm>

#include "platform/Font.h"

int ScreenRows(const DisplayState& State) {
  return State.Mode == GraphicsMode ? GraphicsHeight / 16 : (State.TextRows > 25 ? 50 : 25);
}

ScreenCell ReadScreenCell(const DisplayState& State, int Column, int Row) {
  if (State.Mode != GraphicsMode) {
    uint8_t Attribute = State.Cells[Row][Column][1];
    return {State.Cells[Row][Column][0], static_cast<uint8_t>(Attribute & 15), static_cast<uint8_t>((Attribute >> 4) & 7)};
  }
  uint8_t Pixels[16][8];
  int Count[16] = {};
  for (int Line = 0; Line < 16; ++Line)
    for (int Bit = 0; Bit < 8; ++Bit) ++Count[Pixels[Line][Bit] = DisplayPixel(State, Column * 8 + Bit, Row * 16 + Line)];
  int Order[16];
  for (int i = 0; i < 16; ++i) Order[i] = i;
  std::stable_sort(Order, Order + 16, [&](int A, int B) { return Count[A] > Count[B]; });
  for (int Candidate = 0; Candidate < 16 && Count[Order[Candidate]] > 0; ++Candidate) {
    uint8_t Background = static_cast<uint8_t>(Order[Candidate]);
    uint8_t Lines[16] = {};
    int ForegroundCount[16] = {};
    for (int Line = 0; Line < 16; ++Line)
      for (int Bit = 0; Bit < 8; ++Bit)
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

std::string Utf8Of(char32_t Character) {
  std::string Out;
  if (Character < 0x80) {
    Out += static_cast<char>(Character);
  } else if (Character < 0x800) {
    Out += static_cast<char>(0xC0 | (Character >> 6));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (Character >> 12));
    Out += static_cast<char>(0x80 | ((Character >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Character & 0x3F));
  }
  return Out;
}

std::string CellUtf8(const ScreenCell& Cell) {
  if (Cell.Code < 0) return Utf8Of(0xFFFD);
  // The blank glyphs (0, 20h, FFh) all show as a space.
  if (Cell.Code == 0 || Cell.Code == 0x20 || Cell.Code == 0xFF) return " ";
  char32_t Character = BiosFontUnicode[Cell.Code];
  return Utf8Of(Character == 0 ? 0xFFFD : Character);
}

std::string ScreenText(const DisplayState& State) {
  std::string Text;
  for (int Row = 0; Row < ScreenRows(State); ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) Text += CellUtf8(ReadScreenCell(State, Column, Row));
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

#include "host/common/ScreenCells.h"

#include <algorithm>

#include "platform/Host.h"

namespace {

// A cell's sixteen pixel lines in one plane: line j in byte j.
struct CellPlanes {
  uint64_t Words[4][2];  // plane, lines 0-7 / 8-15 (line j in byte j % 8)
};

CellPlanes LoadCell(const DisplayState& State, int Column, int Row) {
  CellPlanes Cell;
  for (int Plane = 0; Plane < 4; ++Plane)
    for (int Half = 0; Half < 2; ++Half) {
      uint64_t Word = 0;
      const uint8_t* At = &State.Planes[Plane][(Row * GlyphHeight + Half * 8) * BytesPerLine + Column];
      for (int Line = 0; Line < 8; ++Line) Word |= static_cast<uint64_t>(At[Line * BytesPerLine]) << (8 * Line);
      Cell.Words[Plane][Half] = Word;
    }
  return Cell;
}

// The cell's pixels of colour index Colour, as set bits in the same layout.
void PixelsOf(const CellPlanes& Cell, int Colour, uint64_t Mask[2]) {
  for (int Half = 0; Half < 2; ++Half) {
    uint64_t Word = ~uint64_t{0};
    for (int Plane = 0; Plane < 4; ++Plane)
      Word &= (Colour >> Plane) & 1 ? Cell.Words[Plane][Half] : ~Cell.Words[Plane][Half];
    Mask[Half] = Word;
  }
}

// The colour index of the pixel at bit Bit of word Half.
int ColourAt(const CellPlanes& Cell, int Half, int Bit) {
  int Colour = 0;
  for (int Plane = 0; Plane < 4; ++Plane) Colour |= static_cast<int>((Cell.Words[Plane][Half] >> Bit) & 1) << Plane;
  return Colour;
}

// Set bits of the two words (in line: the baseline processor has no count
// instruction).
int BitsSet(const uint64_t Mask[2]) {
  int Total = 0;
  for (int Half = 0; Half < 2; ++Half) {
    uint64_t Word = Mask[Half];
    Word -= (Word >> 1) & 0x5555555555555555ull;
    Word = (Word & 0x3333333333333333ull) + ((Word >> 2) & 0x3333333333333333ull);
    Word = (Word + (Word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    Total += static_cast<int>((Word * 0x0101010101010101ull) >> 56);
  }
  return Total;
}

// How many pixels of each colour the cell has. Most cells hold one or two
// colours, which two masks settle; the others count all sixteen.
void CountColours(const CellPlanes& Cell, int Count[16]) {
  for (int i = 0; i < 16; ++i) Count[i] = 0;
  uint64_t First[2], Second[2];
  int A = ColourAt(Cell, 0, 7);  // the top left pixel
  PixelsOf(Cell, A, First);
  Count[A] = BitsSet(First);
  if (Count[A] == 128) return;
  int Half = ~First[0] ? 0 : 1;
  int B = ColourAt(Cell, Half, __builtin_ctzll(~First[Half]));
  PixelsOf(Cell, B, Second);
  if (((First[0] | Second[0]) & (First[1] | Second[1])) == ~uint64_t{0}) {
    Count[B] = 128 - Count[A];
    return;
  }
  for (int Colour = 0; Colour < 16; ++Colour) {
    uint64_t Mask[2];
    PixelsOf(Cell, Colour, Mask);
    Count[Colour] = BitsSet(Mask);
  }
}

}  // namespace

void ReadCellPixels(const DisplayState& State, int Column, int Row, CellPixels Pixels) {
  CellPlanes Cell = LoadCell(State, Column, Row);
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X)
      Pixels[Line][X] = static_cast<uint8_t>(ColourAt(Cell, Line / 8, 8 * (Line % 8) + 7 - X));
}

ScreenCell ReadScreenCell(const DisplayState& State, int Column, int Row) {
  if (State.Mode != GraphicsMode) {
    uint8_t Attribute = State.Cells[Row][Column][1];
    return {State.Cells[Row][Column][0], static_cast<uint8_t>(Attribute & 15),
            static_cast<uint8_t>((Attribute >> 4) & 7)};
  }
  CellPlanes Cell = LoadCell(State, Column, Row);
  int Count[16];
  CountColours(Cell, Count);
  // The colours most common first (the lower index first among equals), each
  // tried as the background: the rest of the pixels make the glyph. The most
  // common one nearly always matches, so the others are put in order only
  // when it does not.
  auto Match = [&](int Background) {
    uint64_t Mask[2];
    PixelsOf(Cell, Background, Mask);
    uint8_t Lines[GlyphHeight];
    for (int Line = 0; Line < GlyphHeight; ++Line)
      Lines[Line] = static_cast<uint8_t>(~Mask[Line / 8] >> (8 * (Line % 8)));
    return FontMatch(Lines);
  };
  auto Found = [&](int Code, int Background) {
    // The glyph's colour: the most common of the others, the lower among equals.
    int Foreground = Background;
    for (int i = 0; i < 16; ++i)
      if (i != Background && Count[i] > (Foreground == Background ? 0 : Count[Foreground])) Foreground = i;
    return ScreenCell{Code, static_cast<uint8_t>(Foreground), static_cast<uint8_t>(Background)};
  };
  int Commonest = 0;
  for (int i = 1; i < 16; ++i)
    if (Count[i] > Count[Commonest]) Commonest = i;
  if (int Code = Match(Commonest); Code >= 0) return Found(Code, Commonest);
  int Order[16];
  for (int i = 0; i < 16; ++i) Order[i] = i;
  std::stable_sort(Order, Order + 16, [&](int A, int B) { return Count[A] > Count[B]; });
  for (int Candidate = 1; Candidate < 16 && Count[Order[Candidate]] > 0; ++Candidate)
    if (int Code = Match(Order[Candidate]); Code >= 0) return Found(Code, Order[Candidate]);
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
  for (int Row = 0; Row < DisplayTextRows(State); ++Row) {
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
  for (int Row = 0; Row < DisplayTextRows(State); ++Row) {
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

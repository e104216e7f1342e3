#include "platform/Display.h"

#include "platform/Font.h"

DisplayState Display;

void DisplayStore(uint16_t Offset, uint8_t Value) {
  for (auto& Plane : Display.Planes) Plane[Offset] = Value;
  ++Display.Generation;
}

uint8_t DisplayPixel(const DisplayState& State, int X, int Y) {
  int Offset = Y * BytesPerLine + X / 8;
  if (X < 0 || X >= GraphicsWidth || Y < 0 || Offset >= PlaneBytes) return 0;
  uint8_t Bit = 0x80 >> (X % 8);
  uint8_t Index = 0;
  for (int Plane = 0; Plane < 4; ++Plane)
    if (State.Planes[Plane][Offset] & Bit) Index |= 1 << Plane;
  return Index;
}

uint32_t EgaToRgb(uint8_t Value) {
  static const uint32_t Levels[4] = {0, 85, 170, 255};
  auto Channel = [Value](int HighBit, int LowBit) {
    return Levels[2 * ((Value >> HighBit) & 1) + ((Value >> LowBit) & 1)];
  };
  return Channel(2, 5) << 16 | Channel(1, 4) << 8 | Channel(0, 3);
}

void DisplayPictureSize(const DisplayState& State, int* Width, int* Height) {
  *Width = GraphicsWidth;
  *Height = State.Mode == GraphicsMode ? GraphicsHeight : 400;
}

void DisplayRender(const DisplayState& State, uint32_t* Pixels) {
  uint32_t Colours[16];
  for (int i = 0; i < 16; ++i) Colours[i] = EgaToRgb(State.Palette[i] & 0x3F);
  if (State.Mode == GraphicsMode) {
    for (int Y = 0; Y < GraphicsHeight; ++Y) {
      for (int Byte = 0; Byte < BytesPerLine; ++Byte) {
        int Offset = Y * BytesPerLine + Byte;
        for (int Bit = 0; Bit < 8; ++Bit) {
          uint8_t Mask = 0x80 >> Bit, Index = 0;
          for (int Plane = 0; Plane < 4; ++Plane)
            if (State.Planes[Plane][Offset] & Mask) Index |= 1 << Plane;
          Pixels[Y * GraphicsWidth + Byte * 8 + Bit] = Colours[Index];
        }
      }
    }
    return;
  }
  // Text mode: a 400-line picture; with 50 rows each cell is 8 lines high and
  // shows every other line of the 8x16 glyph.
  int Rows = State.TextRows > 25 ? 50 : 25;
  int CellHeight = 400 / Rows;
  for (int Row = 0; Row < Rows; ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) {
      const uint8_t* Glyph = &BiosFontData[16 * State.Cells[Row][Column][0]];
      uint8_t Attribute = State.Cells[Row][Column][1];
      uint32_t Fore = Colours[Attribute & 15], Back = Colours[(Attribute >> 4) & 7];
      for (int Line = 0; Line < CellHeight; ++Line) {
        uint8_t Bits = Glyph[Line * 16 / CellHeight];
        uint32_t* Out = &Pixels[(Row * CellHeight + Line) * GraphicsWidth + Column * 8];
        for (int Bit = 0; Bit < 8; ++Bit) Out[Bit] = Bits & (0x80 >> Bit) ? Fore : Back;
      }
    }
  }
}

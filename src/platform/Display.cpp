#include "platform/Display.h"

#include <algorithm>

#include "platform/Font.h"

DisplayState Display;
DisplayChanges DisplayChanged = {true, 0, 0, {}, {}};

bool DisplayChangesPending() { return DisplayChanged.Everything || DisplayChanged.FirstLine < DisplayChanged.EndLine; }

void DisplayMark(int Line, int Column, int Count) {
  int Lines = Display.Mode == GraphicsMode ? GraphicsHeight : Display.TextRows;
  if (Line < 0 || Line >= Lines || Column >= TextColumns || Count <= 0) return;  // where nothing shows
  int End = Column + Count < TextColumns ? Column + Count : TextColumns;
  DisplayChanges& Changes = DisplayChanged;
  if (Changes.First[Line] >= Changes.End[Line]) {
    Changes.First[Line] = static_cast<uint8_t>(Column);
    Changes.End[Line] = static_cast<uint8_t>(End);
  } else {
    if (Column < Changes.First[Line]) Changes.First[Line] = static_cast<uint8_t>(Column);
    if (End > Changes.End[Line]) Changes.End[Line] = static_cast<uint8_t>(End);
  }
  if (Changes.FirstLine >= Changes.EndLine) {
    Changes.FirstLine = Line;
    Changes.EndLine = Line + 1;
  } else {
    if (Line < Changes.FirstLine) Changes.FirstLine = Line;
    if (Line >= Changes.EndLine) Changes.EndLine = Line + 1;
  }
}

void DisplayMarkEverything() { DisplayChanged.Everything = true; }

void DisplayClearChanges() {
  for (int Line = DisplayChanged.FirstLine; Line < DisplayChanged.EndLine; ++Line)
    DisplayChanged.First[Line] = DisplayChanged.End[Line] = 0;
  DisplayChanged.Everything = false;
  DisplayChanged.FirstLine = DisplayChanged.EndLine = 0;
}

void DisplayStore(uint16_t Offset, uint8_t Value) {
  bool Same = true;
  for (auto& Plane : Display.Planes) {
    Same = Same && Plane[Offset] == Value;
    Plane[Offset] = Value;
  }
  if (!Same && Display.Mode == GraphicsMode) DisplayMark(Offset / BytesPerLine, Offset % BytesPerLine);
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
  int Width, Height;
  DisplayPictureSize(State, &Width, &Height);
  DisplayRenderArea(State, {0, 0, Width, Height}, Pixels);
}

PictureArea DisplayChangedArea(const DisplayState& State, const DisplayChanges& Changes) {
  int Width, Height;
  DisplayPictureSize(State, &Width, &Height);
  if (Changes.Everything) return {0, 0, Width, Height};
  PictureArea Area = {Width, Height, 0, 0};
  // A line's height in pixels: 1 in mode 12h, a text row's cell height in text mode.
  int LineHeight = State.Mode == GraphicsMode ? 1 : Height / (State.TextRows > 25 ? 50 : 25);
  for (int Line = Changes.FirstLine; Line < Changes.EndLine; ++Line) {
    if (Changes.First[Line] >= Changes.End[Line]) continue;
    Area.Left = std::min(Area.Left, Changes.First[Line] * GlyphWidth);
    Area.Right = std::max(Area.Right, Changes.End[Line] * GlyphWidth);
    Area.Top = std::min(Area.Top, Line * LineHeight);
    Area.Bottom = std::max(Area.Bottom, (Line + 1) * LineHeight);
  }
  Area.Bottom = std::min(Area.Bottom, Height);
  if (Area.Left >= Area.Right || Area.Top >= Area.Bottom) return {0, 0, 0, 0};
  return Area;
}

void DisplayRenderArea(const DisplayState& State, PictureArea Area, uint32_t* Pixels) {
  uint32_t Colours[16];
  for (int i = 0; i < 16; ++i) Colours[i] = EgaToRgb(State.Palette[i] & 0x3F);
  if (State.Mode == GraphicsMode) {
    // A byte of each plane at a time: eight pixels.
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int Byte = Area.Left / GlyphWidth; Byte * GlyphWidth < Area.Right; ++Byte) {
        int Offset = Y * BytesPerLine + Byte;
        uint8_t Bits[4] = {State.Planes[0][Offset], State.Planes[1][Offset], State.Planes[2][Offset],
                           State.Planes[3][Offset]};
        uint32_t* Out = &Pixels[Y * GraphicsWidth + Byte * GlyphWidth];
        for (int Bit = 0; Bit < GlyphWidth; ++Bit) {
          int Shift = 7 - Bit;
          int Index = ((Bits[0] >> Shift) & 1) | ((Bits[1] >> Shift) & 1) << 1 | ((Bits[2] >> Shift) & 1) << 2 |
                      ((Bits[3] >> Shift) & 1) << 3;
          Out[Bit] = Colours[Index];
        }
      }
    return;
  }
  // Text mode: a 400-line picture; with 50 rows each cell is 8 lines high and
  // shows every other line of the 8x16 glyph.
  int Rows = State.TextRows > 25 ? 50 : 25;
  int CellHeight = 400 / Rows;
  for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
    int Row = Y / CellHeight, Line = Y % CellHeight;
    for (int X = Area.Left; X < Area.Right; ++X) {
      int Column = X / GlyphWidth;
      uint8_t Bits = BiosFontData[GlyphHeight * State.Cells[Row][Column][0] + Line * GlyphHeight / CellHeight];
      uint8_t Attribute = State.Cells[Row][Column][1];
      Pixels[Y * GraphicsWidth + X] =
          Bits & (0x80 >> (X % 8)) ? Colours[Attribute & 15] : Colours[(Attribute >> 4) & 7];
    }
  }
}

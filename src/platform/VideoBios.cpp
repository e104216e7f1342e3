#include "platform/VideoBios.h"

#include <cstring>

#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Pacing.h"

namespace {

// The palette that setting a 16-colour mode loads.
const uint8_t DefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

constexpr int GraphicsRows = GraphicsHeight / GlyphHeight;  // 30 rows of glyphs in the 480 shown lines

int ScreenRows() { return Display.Mode == GraphicsMode ? GraphicsRows : Display.TextRows; }

// One glyph line into the planes at Offset: plain (glyph pixels Colour, the
// rest 0) or XORed with Colour.
void StoreGlyphLine(int Offset, uint8_t Bits, uint8_t Colour, bool Xor) {
  if (Offset < 0 || Offset >= PlaneBytes) return;
  bool Changed = false;
  for (int Plane = 0; Plane < 4; ++Plane) {
    uint8_t Part = (Colour >> Plane) & 1 ? Bits : 0;
    uint8_t& Byte = Display.Planes[Plane][Offset];
    uint8_t New = Xor ? Byte ^ Part : Part;
    Changed = Changed || New != Byte;
    Byte = New;
  }
  if (Changed) DisplayMark(Offset / BytesPerLine, Offset % BytesPerLine);
}

// One text-mode cell := Character, Attribute.
void StoreCell(int Row, int Column, uint8_t Character, uint8_t Attribute) {
  uint8_t* Cell = Display.Cells[Row][Column];
  if (Cell[0] == Character && Cell[1] == Attribute) return;
  Cell[0] = Character;
  Cell[1] = Attribute;
  DisplayMark(Row, Column);
}

}  // namespace

void BiosSetMode(uint8_t Mode) {
  // The old mode's last picture is shown before the switch, as a monitor
  // shows it: a host keeps the last frame of every mode.
  if (ActiveHost) PlatformPresent();
  Display.Mode = Mode == GraphicsMode ? GraphicsMode : TextMode;
  std::memset(Display.Planes, 0, sizeof Display.Planes);
  std::memcpy(Display.Palette, DefaultPalette, sizeof DefaultPalette);
  Display.Border = 0;
  Display.TextRows = 25;
  for (auto& Row : Display.Cells)
    for (auto& Cell : Row) {
      Cell[0] = ' ';
      Cell[1] = 0x07;
    }
  Display.CursorColumn = Display.CursorRow = 0;
  DisplayMarkEverything();
}

uint8_t BiosVideoMode() { return Display.Mode; }

void BiosSelectPage(uint8_t Page) {
  (void)Page;  // only page 0 exists
  Display.Page = 0;
}

void BiosSetCursor(uint8_t Column, uint8_t Row) {
  Display.CursorColumn = Column;
  Display.CursorRow = Row;
}

uint8_t BiosReadCharacter() {
  int Column = Display.CursorColumn, Row = Display.CursorRow;
  if (Column >= TextColumns) return 0;
  if (Display.Mode != GraphicsMode) return Row < Display.TextRows ? Display.Cells[Row][Column][0] : 0;
  return DisplayGlyphCode(Display, Column, Row);
}

uint8_t DisplayGlyphCode(const DisplayState& State, int Column, int Row) {
  uint8_t Lines[GlyphHeight];
  for (int Line = 0; Line < GlyphHeight; ++Line) {
    int Offset = (Row * GlyphHeight + Line) * BytesPerLine + Column;
    if (Offset >= PlaneBytes) return 0;
    Lines[Line] = State.Planes[0][Offset] | State.Planes[1][Offset] | State.Planes[2][Offset] | State.Planes[3][Offset];
  }
  int Code = FontMatch(Lines);
  return Code < 0 ? 0 : static_cast<uint8_t>(Code);
}

void BiosClearWindow(uint8_t Colour, uint8_t Left, uint8_t Top, uint8_t Right, uint8_t Bottom) {
  int LastColumn = Right < TextColumns ? Right : TextColumns - 1;
  int LastRow = Bottom < ScreenRows() ? Bottom : ScreenRows() - 1;
  for (int Row = Top; Row <= LastRow; ++Row) {
    for (int Column = Left; Column <= LastColumn; ++Column) {
      if (Display.Mode == GraphicsMode) {
        for (int Line = 0; Line < GlyphHeight; ++Line)
          StoreGlyphLine((Row * GlyphHeight + Line) * BytesPerLine + Column, 0xFF, Colour & 15, false);
      } else {
        StoreCell(Row, Column, ' ', Colour);
      }
    }
  }
}

void BiosWriteString(const uint8_t* Text, int Length, uint8_t Column, uint8_t Row, uint8_t Attribute) {
  for (int i = 0; i < Length; ++i) {
    int At = Column + i;
    if (At >= TextColumns) break;
    if (Display.Mode == GraphicsMode) {
      const uint8_t* Glyph = &BiosFontData[GlyphHeight * Text[i]];
      for (int Line = 0; Line < GlyphHeight; ++Line)
        StoreGlyphLine((Row * GlyphHeight + Line) * BytesPerLine + At, Glyph[Line], Attribute & 15, Attribute & 0x80);
    } else if (Row < Display.TextRows) {
      StoreCell(Row, At, Text[i], Attribute);
    }
  }
  Display.CursorColumn = static_cast<uint8_t>(Column + (Length > 0 ? Length : 0));
  Display.CursorRow = Row;
}

void BiosSetPaletteRegister(uint8_t Register, uint8_t Value) {
  uint8_t& Entry = Display.Palette[Register & 15];
  if (Entry != (Value & 0x3F)) DisplayMarkEverything();
  Entry = Value & 0x3F;
}

void BiosSetBorder(uint8_t Value) {
  if (Display.Border != (Value & 0x3F)) DisplayMarkEverything();
  Display.Border = Value & 0x3F;
}

const uint8_t* BiosFontInformation(uint8_t* RowsMinusOne) {
  *RowsMinusOne = static_cast<uint8_t>((Display.Mode == GraphicsMode ? GraphicsRows : Display.TextRows) - 1);
  return BiosFontData;
}

void BiosLoadRomFont(uint8_t Subfunction) {
  if (Display.Mode == GraphicsMode) return;
  Display.TextRows = Subfunction == 0x12 ? 50 : 25;
  DisplayMarkEverything();
}

uint8_t BiosDisplayCombination() { return Machine.DisplayCode; }

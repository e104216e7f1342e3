#include "platform/VideoBios.h"

#include <algorithm>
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

int ScreenRows() { return DisplayTextRows(Display); }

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
  if (Display.Mode != GraphicsMode) return Row < ScreenRows() ? Display.Cells[Row][Column][0] : 0;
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
  int Width = LastColumn - Left + 1;
  if (Width <= 0 || Top > LastRow) return;
  if (Display.Mode == GraphicsMode) {
    // Each plane's bytes all set or all clear, a pixel line of the window at a time.
    DisplayDrawBlock(Top * GlyphHeight * BytesPerLine + Left, nullptr, Width, GlyphHeight * (LastRow - Top + 1),
                     Colour & 15, false);
    return;
  }
  for (int Row = Top; Row <= LastRow; ++Row)
    for (int Column = Left; Column <= LastColumn; ++Column) StoreCell(Row, Column, ' ', Colour);
}

void BiosWriteString(const uint8_t* Text, int Length, uint8_t Column, uint8_t Row, uint8_t Attribute) {
  int Count = std::min(Length, TextColumns - Column);  // characters past the row's end are dropped
  if (Count > 0 && Display.Mode == GraphicsMode) {
    DisplayDrawGlyphs(Row * GlyphHeight * BytesPerLine + Column, BiosFontData, Text, Count, Attribute & 15,
                      Attribute & 0x80);
  } else if (Count > 0 && Row < ScreenRows()) {
    for (int i = 0; i < Count; ++i) StoreCell(Row, Column + i, Text[i], Attribute);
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
  *RowsMinusOne = static_cast<uint8_t>(ScreenRows() - 1);
  return BiosFontData;
}

void BiosLoadRomFont(uint8_t Subfunction) {
  if (Display.Mode == GraphicsMode) return;
  Display.TextRows = Subfunction == 0x12 ? 50 : 25;
  DisplayMarkEverything();
}

uint8_t BiosDisplayCombination() { return Machine.DisplayCode; }

#include "host/common/ClipboardText.h"

#include "host/common/ScreenCells.h"

std::string ClipboardUtf8(const uint8_t* Text, int Length) {
  std::string Out;
  for (int i = 0; i < Length; ++i) Out += Text[i] == '\n' ? std::string("\n") : CellUtf8({Text[i], 15, 0});
  return Out;
}

std::string ClipboardScreenText(const DisplayState& State) {
  std::string Text;
  for (int Row = 0; Row < ScreenRows(State); ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) {
      ScreenCell Cell = ReadScreenCell(State, Column, Row);
      Text += Cell.Code < 0 ? std::string(" ") : CellUtf8(Cell);
    }
    Text += '\n';
  }
  return Text;
}

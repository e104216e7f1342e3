#include "window/CalculatorWindow.h"

#include "app/ExitHandler.h"
#include "app/MainMenu.h"
#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "engine/Formulas.h"
#include "engine/NumberDisplay.h"
#include "platform/BiosKeys.h"
#include "window/CopyKeys.h"
#include "window/HelpDocument.h"

namespace {

constexpr uint8_t Micro = 0xE6;  // µ

// Which extra characters each calculator accepts on which row, as a bit per
// row (bit 1 row 21, bit 2 row 22, bit 3 row 23): E, the unit prefixes, V, W.
struct AcceptedRows {
  uint8_t Exponent, Prefix, Volts, Watts;
};
const AcceptedRows ExtraCharacters[13] = {
    {},
    {0b0010, 0, 0, 0},            // 1
    {0b0010, 0, 0, 0},            // 2
    {0b0010, 0b0010, 0, 0b0010},  // 3
    {0b0110, 0b0010, 0b0010, 0},  // 4
    {0b0010, 0b0010, 0b0010, 0},  // 5
    {0, 0, 0, 0},                 // 6
    {0b0100, 0, 0, 0},            // 7
    {0b1100, 0, 0, 0},            // 8
    {0, 0, 0, 0},                 // 9
    {0b0110, 0, 0, 0},            // 10
    {0b0010, 0, 0, 0},            // 11
    {0, 0, 0, 0},                 // 12
};

int16_t CursorColumn = 44;
int16_t PreviousRow = 0;

bool Accepts(uint8_t Character) { return FieldTakes(CalculatorId, CurrentRow - 20, Character); }

void DrawWindow() {
  DrawBox(10, 20, 68, 25);
  UpdateCalculator();
  if (ResultLabelIndex > 0) DrawGlyphs(24, 24, ResultLabel[ResultLabelIndex]);
  if (LabelJoined(3)) DrawGlyphs(25, 23, LabelJoin);
  RefreshCurrentRow = 1;
  DrawGlyphs(55, 24, MakeText<12>("Esc for menu"));
}

void RedrawPass() {
  if (RedrawFields || CurrentRow != PreviousRow) {
    for (int Row = 21; Row <= 23; ++Row) {
      int Field = Row - 20;
      TextColour = Row == CurrentRow ? 157 : 15;
      WriteText(26, static_cast<uint8_t>(Row), FieldLabel[CalculatorId][Field]);
      if (RedrawFields) {
        DrawGlyphs(12, static_cast<uint8_t>(Row), LimitsText[CalculatorId][Field]);
        if (Row != CurrentRow || RefreshCurrentRow > 0) {
          ClearWindow(0, 43, static_cast<uint8_t>(Row), 66, static_cast<uint8_t>(Row));
          ShowValue(FieldValues[CalculatorId][Field], FieldKind[CalculatorId][Field], static_cast<uint8_t>(Row));
        }
      }
      PreviousRow = CurrentRow;
    }
  }
  RedrawFields = false;
  static const auto BeepOn = MakeText<1>("#"), BeepOff = MakeText<1>(" ");
  DrawGlyphs(12, 24, BeepEnabled ? BeepOn : BeepOff);
}

void EnterCharacter(uint8_t Character) {
  EntryChanged = true;
  if (InsertMode && CursorColumn < LastTypingColumn) ShiftField(1);
  DrawGlyphs(static_cast<uint8_t>(CursorColumn), CurrentRow, TextSpan(&Character, 1));
  if (CursorColumn < LastTypingColumn) ++CursorColumn;
}

void MoveToEnd() {
  ReadCells(42, 23);  // columns 43..65; column 43 itself is not examined
  CursorColumn = 44;
  for (int Column = LastTypingColumn; Column >= 44; --Column)
    if (EntryBuffer.Chars[Column - 43] != ' ') {
      CursorColumn = static_cast<int16_t>(Column + 1);
      break;
    }
}

void ChangeField(int Step) {
  if (EntryChanged) UpdateCalculator();  // the entry belongs to the row it was typed on
  CurrentRow = static_cast<uint8_t>(CurrentRow + Step);
  int LastRow = LastEditableRow(CalculatorId);
  if (CurrentRow < 21) CurrentRow = static_cast<uint8_t>(LastRow);
  if (CurrentRow > LastRow) CurrentRow = 21;
  CursorColumn = FirstValueColumn;
  ReadCells(42, 5);
  if (EntryBuffer.Chars[0] == ' ') CursorColumn = 44;
  RefreshCurrentRow = 1;
}

}  // namespace

const ShortString<1> LabelJoin = MakeText<1>("a");

bool LabelJoined(int Field) { return CalculatorId == 10 && Field == 3; }

bool FieldTakes(int Calculator, int Field, uint8_t Character) {
  if ((Character >= '0' && Character <= '9') || Character == ',' || Character == '-' || Character == '.' ||
      Character == ' ')
    return true;
  const AcceptedRows& Extra = ExtraCharacters[Calculator];
  uint8_t RowBit = static_cast<uint8_t>(1 << Field);
  switch (Character) {
    case 'E':
      return Extra.Exponent & RowBit;
    case 'k':
    case 'm':
    case 'n':
    case 'p':
    case Micro:
    case 'M':
      return Extra.Prefix & RowBit;
    case 'V':
      return Extra.Volts & RowBit;
    case 'W':
      return Extra.Watts & RowBit;
    default:
      return false;
  }
}

void ShiftField(int16_t Direction) {
  ReadCells(static_cast<uint8_t>(CursorColumn - Direction), static_cast<uint8_t>(67 - Direction - CursorColumn));
  DrawGlyphs(static_cast<uint8_t>(CursorColumn + Direction), CurrentRow, EntryBuffer);
  EntryChanged = true;
}

void CalculatorWindow() {
  CalculatorId = ChosenCalculator;
  CursorColumn = 44;
  DrawWindow();
  for (;;) {
    RedrawPass();
    bool Typed;
    do {
      Typed = false;
      WaitForKey(static_cast<uint8_t>(CursorColumn), CurrentRow);
      uint8_t Character = GetKey();
      ClearCopyNotice();
      if (IsCopyKey(Character)) {
        CopyResults();
      } else if (Character == 0 || Character == 0xE0) {
        switch (LastScanCode) {
          case ScanUp:
            ChangeField(-1);
            break;
          case ScanDown:
            ChangeField(+1);
            break;
          case ScanLeft:
            if (CursorColumn > FirstValueColumn) --CursorColumn;
            break;
          case ScanRight:
            if (CursorColumn < LastTypingColumn) ++CursorColumn;
            break;
          case ScanHome:
            CursorColumn = FirstValueColumn;
            break;
          case ScanEnd:
            MoveToEnd();
            break;
          case ScanIns:
            InsertMode = !InsertMode;
            break;
          case ScanDel:
            ShiftField(0);
            break;
          case ScanF1:
            HelpViewer();
            DrawMainScreen();
            DrawWindow();  // the cursor keeps its column and row
            break;
          case ScanF12:
            BeepEnabled = !BeepEnabled;
            break;
          case ScanAltX:
            EndProgram(0);  // a pending entry is not processed
          default:
            break;
        }
      } else if (Character == 13) {
        if (EntryChanged) UpdateCalculator();
      } else if (Character == 8) {
        if (CursorColumn > FirstValueColumn) {
          --CursorColumn;
          ShiftField(0);
        }
      } else if (Character == 27) {
        if (EntryChanged) UpdateCalculator();
        ClearWindow(2, 8, 19, 70, 25);  // give the main screen back where the window stood
        ChosenCalculator = 0;
        return;
      } else if (Accepts(Character)) {
        EnterCharacter(Character);
        Typed = true;  // straight to the next key, without a redraw pass
      }
    } while (Typed);
  }
}

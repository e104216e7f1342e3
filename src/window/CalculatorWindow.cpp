/*
 * Runs a line editor whose working text is the screen itself: accepted keys are drawn straight
 * into the current row, and ReadCells fetches the cells back whenever they must be shifted or
 * examined. The key loop alternates between RedrawPass, which repaints what has gone stale, and a
 * run of keystrokes. EntryChanged marks typing that UpdateCalculator has not yet been given;
 * Enter, a change of row and Esc hand it over. The column is kept here, while the row is the
 * shared CurrentRow.
 */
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
#include "platform/Font.h"
#include "window/CopyKeys.h"
#include "window/HelpDocument.h"
#include "window/WindowLayout.h"

namespace {

// Which extra characters each calculator accepts on which row, as a bit per
// row (bit 1 row 21, bit 2 row 22, bit 3 row 23): E, the unit prefixes, V, W.
struct AcceptedRows {
  uint8_t Exponent, Prefix, Volts, Watts;
};
// Indexed directly by calculator number, so an index must stay within 0 to 12; entry 0 allows no
// extra characters.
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

// Where the cursor stands in the value area; it starts right of a value's
// leading blank.
constexpr int16_t StartColumn = ValueColumn + 1;
int16_t CursorColumn = StartColumn;
int16_t PreviousRow = 0;

bool Accepts(uint8_t Character) { return FieldTakes(CalculatorId, FieldOfRow(CurrentRow), Character); }

// The box comes first because the labels and the hint are drawn inside it. Also used after the
// help viewer, so it leaves CursorColumn alone.
void DrawWindow() {
  DrawBox(10, 20, 68, 25);
  UpdateCalculator();
  if (ResultLabelIndex > 0) DrawGlyphs(ResultLabelColumn, ResultRow, ResultLabel[ResultLabelIndex]);
  if (LabelJoined(3)) DrawGlyphs(LabelJoinColumn, FieldRow(3), LabelJoin);
  RefreshCurrentRow = 1;
  DrawGlyphs(HintColumn, ResultRow, MakeText<12>("Esc for menu"));
}

void RedrawPass() {
  // A mere change of row repaints the three labels, to move the highlight; limits and values are
  // repainted only when RedrawFields is set.
  if (RedrawFields || CurrentRow != PreviousRow) {
    for (int Row = FirstFieldRow; Row <= LastFieldRow; ++Row) {
      int Field = FieldOfRow(Row);
      TextColour = Row == CurrentRow ? 157 : 15;
      WriteText(LabelColumn, static_cast<uint8_t>(Row), FieldLabel[CalculatorId][Field]);
      if (RedrawFields) {
        DrawGlyphs(LimitsColumn, static_cast<uint8_t>(Row), LimitsText[CalculatorId][Field]);
        // Unless a refresh is asked for, the row under the cursor keeps the characters standing on
        // it.
        if (Row != CurrentRow || RefreshCurrentRow > 0) {
          ClearWindow(0, ValueColumn, static_cast<uint8_t>(Row), LastValueColumn, static_cast<uint8_t>(Row));
          ShowValue(FieldValues[CalculatorId][Field], FieldKind[CalculatorId][Field], static_cast<uint8_t>(Row));
        }
      }
      PreviousRow = CurrentRow;
    }
  }
  RedrawFields = false;
  static const auto BeepOn = MakeText<1>("#"), BeepOff = MakeText<1>(" ");
  DrawGlyphs(BeepMarkColumn, ResultRow, BeepEnabled ? BeepOn : BeepOff);
}

void EnterCharacter(uint8_t Character) {
  EntryChanged = true;
  // The gap must be opened before the character is drawn, or the old one would be lost. In the
  // last typing column nothing shifts and the cursor stays, so further typing replaces that cell.
  if (InsertMode && CursorColumn < LastTypingColumn) ShiftField(1);
  DrawGlyphs(static_cast<uint8_t>(CursorColumn), CurrentRow, TextSpan(&Character, 1));
  if (CursorColumn < LastTypingColumn) ++CursorColumn;
}

void MoveToEnd() {
  ReadCells(ValueColumn - 1, LastTypingColumn - ValueColumn + 1);  // the typing columns; the first is not examined
  CursorColumn = StartColumn;
  // Searches from the right, so blanks inside an entry do not stop it; an empty field leaves the
  // cursor at StartColumn.
  for (int Column = LastTypingColumn; Column >= StartColumn; --Column)
    if (EntryBuffer.Chars[Column - ValueColumn] != ' ') {
      CursorColumn = static_cast<int16_t>(Column + 1);
      break;
    }
}

void ChangeField(int Step) {
  if (EntryChanged) UpdateCalculator();  // the entry belongs to the row it was typed on
  CurrentRow = static_cast<uint8_t>(CurrentRow + Step);
  int LastRow = LastEditableRow(CalculatorId);
  // Wraps both ways: Up from the first row goes to the calculator's last editable row, Down from
  // that row to the first.
  if (CurrentRow < FirstFieldRow) CurrentRow = static_cast<uint8_t>(LastRow);
  if (CurrentRow > LastRow) CurrentRow = FirstFieldRow;
  CursorColumn = ValueColumn;
  ReadCells(ValueColumn - 1, 5);
  // Chars[0] is the cell at ValueColumn: the cursor skips it when blank, but stands on it when the
  // value fills it.
  if (EntryBuffer.Chars[0] == ' ') CursorColumn = StartColumn;
  RefreshCurrentRow = 1;
}

}  // namespace

bool FieldTakes(int Calculator, int Field, uint8_t Character) {
  if ((Character >= '0' && Character <= '9') || Character == ',' || Character == '-' || Character == '.' ||
      Character == ' ')
    return true;
  const AcceptedRows& Extra = ExtraCharacters[Calculator];
  // For calculator 4, field 2 gives 0b0100: Exponent 0b0110 has that bit, so E is taken, while
  // Prefix 0b0010 lacks it, so k is refused.
  uint8_t RowBit = static_cast<uint8_t>(1 << Field);
  switch (Character) {
    case 'E':
      return Extra.Exponent & RowBit;
    case 'k':
    case 'm':
    case 'n':
    case 'p':
    case FontMicro:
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
  // ReadCells starts one cell right of the column it is given. Direction 1 thus reads from the
  // cursor up to LastValueColumn - 1, and the last cell drops off; direction 0 reads from the cell
  // after the cursor, which overwrites the one under it.
  ReadCells(static_cast<uint8_t>(CursorColumn - Direction),
            static_cast<uint8_t>(LastValueColumn + 1 - Direction - CursorColumn));
  DrawGlyphs(static_cast<uint8_t>(CursorColumn + Direction), CurrentRow, EntryBuffer);
  EntryChanged = true;
}

void CalculatorWindow() {
  CalculatorId = ChosenCalculator;
  CursorColumn = StartColumn;
  DrawWindow();
  for (;;) {
    RedrawPass();
    bool Typed;
    do {
      Typed = false;
      WaitForKey(static_cast<uint8_t>(CursorColumn), CurrentRow);
      uint8_t Character = GetKey();
      ClearCopyNotice();
      // Tested before the extended keys, since Ctrl-Insert also arrives as 0 or E0h and would be
      // swallowed there.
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
            if (CursorColumn > ValueColumn) --CursorColumn;
            break;
          case ScanRight:
            if (CursorColumn < LastTypingColumn) ++CursorColumn;
            break;
          case ScanHome:
            CursorColumn = ValueColumn;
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
            // The viewer has covered the whole screen, so the main screen is redrawn first and the
            // window on top of it.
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
        if (CursorColumn > ValueColumn) {
          // Stepping left first makes the shift close the cell before the old cursor position; Del
          // closes the one under it.
          --CursorColumn;
          ShiftField(0);
        }
      } else if (Character == 27) {
        // Unlike Alt-X, Esc still processes a pending entry before the window closes.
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

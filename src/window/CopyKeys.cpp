#include "window/CopyKeys.h"

#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/Formulas.h"
#include "engine/NumberDisplay.h"
#include "platform/BiosKeys.h"
#include "platform/Clipboard.h"
#include "window/WindowLayout.h"

namespace {

constexpr uint8_t CtrlC = 0x03;  // Ctrl-C: character 03h, scan code 2Eh

constexpr int LabelWidth = 18;  // the longest label, a result line's; the values line up after it
constexpr uint8_t LineFeed = 0x0A;

// The notice and where it goes: in the window row 24 between the beep mark
// and the result label, free in every calculator; in the main menu the empty
// band below the menu box.
constexpr uint8_t WindowNoticeColumn = 14, MenuNoticeColumn = 32, MenuNoticeRow = 21;
constexpr uint8_t WindowBackground = 0, MenuBackground = 2;

bool NoticeShown = false;
uint8_t NoticeColumn, NoticeRow, NoticeLength, NoticeBackground;

// The result block as it is built: four lines of at most 18 + 24 + 1 characters.
ShortString<180> Block;

void ShowNotice(uint8_t Column, uint8_t Row, uint8_t Background, TextSpan Text) {
  uint8_t Saved = TextColour;
  TextColour = 156;  // the highlight bar of the help viewer's save confirmation
  WriteText(Column, Row, Text);
  TextColour = Saved;
  NoticeShown = true;
  NoticeColumn = Column;
  NoticeRow = Row;
  NoticeLength = static_cast<uint8_t>(Text.Length);
  NoticeBackground = Background;
}

// One line of the block: the label without the dots and blanks that pad it on
// the left, filled to LabelWidth, then the value without the blanks after it.
void AppendBlockLine(TextSpan Label, TextSpan Value) {
  int From = 0;
  while (From < Label.Length && (Label.Chars[From] == '.' || Label.Chars[From] == ' ')) ++From;
  AppendText(Block, TextSpan(Label.Chars + From, Label.Length - From));
  static const ShortString<LabelWidth> Blanks = MakeText<LabelWidth>("                  ");
  AppendText(Block, TextSpan(Blanks.Chars, LabelWidth - (Label.Length - From)));
  int Length = Value.Length;
  while (Length > 0 && Value.Chars[Length - 1] == ' ') --Length;
  AppendText(Block, TextSpan(Value.Chars, Length));
  AppendText(Block, TextSpan(&LineFeed, 1));
}

}  // namespace

bool IsCopyKey(uint8_t Character) {
  return Character == CtrlC || ((Character == 0 || Character == 0xE0) && LastScanCode == ScanCtrlInsert);
}

void CopyResults() {
  Block.Length = 0;
  for (int Field = 1; Field <= 3; ++Field) {
    ShortString<17> Label{};
    if (LabelJoined(Field)) AppendText(Label, LabelJoin);
    AppendText(Label, FieldLabel[CalculatorId][Field]);
    AppendBlockLine(Label, ValueText(FieldValues[CalculatorId][Field], FieldKind[CalculatorId][Field]));
  }
  if (ResultLabelIndex > 0) {
    // The result line's value is kept nowhere but on its row: read it back,
    // up to the window's "Esc for menu".
    uint8_t Row = CurrentRow;
    CurrentRow = ResultRow;
    ReadCells(ValueColumn - 1, HintColumn - ValueColumn);
    CurrentRow = Row;
    AppendBlockLine(ResultLabel[ResultLabelIndex], EntryBuffer);
  }
  ClipboardSetText(Block.Chars, Block.Length);
  ShowNotice(WindowNoticeColumn, ResultRow, WindowBackground, MakeText<8>(" Copied "));
}

void CopyScreen() {
  ClipboardSetScreen();
  ShowNotice(MenuNoticeColumn, MenuNoticeRow, MenuBackground, MakeText<15>(" Screen copied "));
}

void ClearCopyNotice() {
  if (!NoticeShown) return;
  NoticeShown = false;
  ClearWindow(NoticeBackground, NoticeColumn, NoticeRow, static_cast<uint8_t>(NoticeColumn + NoticeLength - 1),
              NoticeRow);
}

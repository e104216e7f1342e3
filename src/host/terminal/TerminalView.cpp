// The view of a terminal with 80 columns and fewer rows than the grid: as
// many of the grid's rows as it has, each cell the program's own. It follows
// what the user works on, as the screen shows it: the box around the key
// wait's cursor or around the lowest highlight bar (the main menu's, or the
// calculator window's label of the field being edited), or else the top of
// the screen (the help page). The mouse wheel and the view key scroll it by
// hand until the next key goes to the program.
#include <algorithm>
#include <string>

#include "host/terminal/TerminalScreen.h"
#include "host/terminal/TerminalSequences.h"

namespace {

constexpr int ShortestBar = 8;  // cells of a highlight bar at least
constexpr int FocusMargin = 2;  // rows shown about a focus whose box does not fit
constexpr uint32_t MarkRgb = 0xFFFFFF;

// Whether a cell shows a horizontal line of a box (its top or bottom).
bool BoxLine(const TerminalCell& Cell) { return Cell.Text == "\u2550" || Cell.Text == "\u2500"; }

}  // namespace

int TerminalScreen::LowestBar(int Rows, int* Column) const {
  if (Content.empty()) return -1;
  uint8_t Screen = Content[0].Background;
  for (int Row = Rows - 1; Row >= 0; --Row) {
    const TerminalCell* Line = &Content[static_cast<size_t>(Row) * TextColumns];
    for (int Start = 1; Start < TextColumns; ++Start) {
      if (Line[Start].Background != Screen || Line[Start - 1].Background == Screen) continue;
      int End = Start;
      bool Text = false;
      for (; End < TextColumns && Line[End].Background == Screen; ++End)
        if (Line[End].Text != " ") Text = true;
      if (End < TextColumns && End - Start >= ShortestBar && Text) {
        *Column = Start;
        return Row;
      }
      Start = End;
    }
  }
  return -1;
}

void TerminalScreen::FindFocus(const DisplayState& State, int Rows, int Visible, int* First, int* Last) const {
  int Cell = KeyWaitCell(State, Rows), Column = 0, Row = -1;
  if (Cell >= 0) {
    Row = Cell / TextColumns, Column = Cell % TextColumns;
  } else {
    Row = LowestBar(Rows, &Column);
  }
  if (Row < 0) {
    *First = *Last = 0;
    return;
  }
  auto At = [&](int R) -> const TerminalCell& { return Content[static_cast<size_t>(R) * TextColumns + Column]; };
  int Top = Row - 1, Bottom = Row + 1;
  while (Top >= 0 && !BoxLine(At(Top))) --Top;
  while (Bottom < Rows && !BoxLine(At(Bottom))) ++Bottom;
  if (Top >= 0 && Bottom < Rows && Bottom - Top < Visible) {
    *First = Top, *Last = Bottom;
  } else {
    *First = std::max(0, Row - FocusMargin), *Last = std::min(Rows - 1, Row + FocusMargin);
  }
}

void TerminalScreen::PlaceView(const DisplayState& State, int Rows, int Visible) {
  int Top = ViewTop;
  if (Visible >= Rows) {
    Top = 0;
  } else if (Following) {
    int First, Last;
    FindFocus(State, Rows, Visible, &First, &Last);
    if (First < Top) Top = First;
    if (Last >= Top + Visible) Top = Last - Visible + 1;
  }
  Top = std::clamp(Top, 0, Rows - Visible);
  if (Top != ViewTop) ViewMoved = true;
  ViewTop = Top;
  if (!ViewMoved) return;
  // Every row shows another row of the grid now: all of them are written again.
  ViewMoved = false;
  SavedAt = -1;
  std::fill(Changed.begin(), Changed.end(), 1);
  for (Shown& Cell : Cells) Cell.Valid = false;
}

void TerminalScreen::ScrollView(int By) {
  Following = false;
  ViewTop = std::clamp(ViewTop + By, 0, std::max(0, GridRows - TerminalRows));
  ViewMoved = true;
}

void TerminalScreen::PageView() {
  int Lowest = std::max(0, GridRows - TerminalRows);
  Following = false;
  ViewTop = ViewTop >= Lowest ? 0 : std::min(Lowest, ViewTop + std::max(1, TerminalRows / 2));
  ViewMoved = true;
}

void TerminalScreen::WriteViewMarks(const DisplayState& State, int Rows, int Visible, int Left, std::string* Out) {
  int Column = Left + TextColumns;                           // the terminal's, from 0
  if (Column >= TerminalColumns || Visible >= Rows) return;  // no spare column, or no view
  int Above = ViewTop > 0, Below = ViewTop + Visible < Rows;
  if (Above == MarksAbove && Below == MarksBelow) return;
  uint32_t Margin = ReduceColour(EgaToRgb(State.Border & 0x3F), Depth), Mark = ReduceColour(MarkRgb, Depth);
  for (int Which = 0; Which < 2; ++Which) {
    bool Shows = Which == 0 ? Above : Below;
    *Out += "\x1b[" + std::to_string(Which == 0 ? 1 : Visible) + ";" + std::to_string(Column + 1) + "H";
    Select(Out, Mark, Margin, false, false);
    *Out += Shows ? (Which == 0 ? "\u25B2" : "\u25BC") : " ";
    ++Runs;
  }
  MarksAbove = Above, MarksBelow = Below;
}

void TerminalScreen::ReportMouse(bool On, std::string* Out) {
  if (On == MouseReported) return;
  *Out += MouseReportingSequence(On);
  MouseReported = On;
}

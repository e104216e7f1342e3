/*
 * Turns the display's state into the escape sequences that bring a terminal up to date, by
 * comparing changed cells with a record of what was last written there. Update drives it:
 * FindChanges recognises cells into Content and marks them in Changed, the cursor, double-size and
 * view steps adjust these, and WriteCells sends what differs from Cells. MoveTo and Select keep
 * the output short by relying on the known cursor column and the Current attributes, so a step
 * that disturbs the attributes by other means must clear AttributesKnown.
 */
#include "host/terminal/TerminalScreen.h"

#include <algorithm>

#include "host/common/ScreenCells.h"
#include "host/terminal/SmallTerminalNotice.h"
#include "platform/Host.h"

namespace {

constexpr int BridgedCells = 3;  // at most this many cells rewritten rather than a move (6 bytes or more)
constexpr int ProgramRows = 30;  // the program's grid, which the notice asks room for

}  // namespace

void TerminalScreen::SetSize(int Columns, int Rows) {
  // The same size again must not set Full, or repeating it would cost a whole redraw.
  if (Columns == TerminalColumns && Rows == TerminalRows) return;
  TerminalColumns = Columns;
  TerminalRows = Rows;
  Full = true;
  NoticeShown = false;
}

bool TerminalScreen::TooSmall(const DisplayState& State) const {
  // For a grid of 25 rows, 12 terminal rows are enough and 11 are not; a grid of fewer than 12
  // rows needs just its own number.
  return TerminalColumns < TextColumns || TerminalRows < std::min(DisplayTextRows(State), MinimumViewRows);
}

bool TerminalScreen::ShowsView(const DisplayState& State) const {
  return !TooSmall(State) && TerminalRows < DisplayTextRows(State);
}

std::string TerminalScreen::Update(const DisplayState& State, const DisplayChanges& Changes) {
  std::string Out;
  int Rows = DisplayTextRows(State);
  Runs = CellsOut = 0;
  Selected = false;
  if (TooSmall(State)) return ShowNotice();
  // A new mode, palette or border: every cell is recognised and drawn again.
  bool Everything = Full || Changes.Everything || Rows != GridRows;
  // The margins are painted by the erase in ClearAll, so a new border colour needs a full redraw
  // even where no cell changed.
  if (Rows != GridRows || State.Border != LastBorder) Full = true;
  LastBorder = State.Border;
  FindKeyWait(State, Rows);
  FindChanges(State, Changes, Rows, Everything);
  FindDoubleSize(State, Rows);
  int Visible = std::min(TerminalRows, Rows);
  PlaceView(State, Rows, Visible);
  FollowCursor();
  // Top is the terminal row of grid row 0, counted from 0, and negative in a scrolled view: with
  // ViewTop 5 and 20 visible rows it is -5, and grid rows 5 to 24 land on terminal rows 0 to 19. A
  // 30-row grid on 50 rows gets Top 10.
  int Left = (TerminalColumns - TextColumns) / 2, Top = Visible < Rows ? -ViewTop : (TerminalRows - Rows) / 2;
  if (Full) ClearAll(State, Rows, &Out);
  WriteCells(State, std::max(0, -Top), std::max(0, -Top) + Visible, Left, Top, &Out);
  WriteViewMarks(State, Rows, Visible, Left, &Out);
  ReportMouse(Visible < Rows, &Out);
  PlaceCursor(&Out, Left, Top, !Out.empty());
  return Out;
}

std::string TerminalScreen::ShowNotice() {
  if (NoticeShown) return "";
  std::string Out = CursorVisible ? "\x1b[?25l" : "";  // the program's cursor is hidden with the grid
  CursorVisible = false;
  ReportMouse(false, &Out);
  SavedAt = -1;
  AttributesKnown = false;
  NoticeShown = true;
  Full = true;  // the grid is drawn afresh once the terminal is large enough
  return Out + SmallTerminalNotice(TextColumns, ProgramRows, MinimumViewRows, TerminalColumns, TerminalRows);
}

void TerminalScreen::ClearAll(const DisplayState& State, int Rows, std::string* Out) {
  SavedAt = -1;  // the grid may stand elsewhere now
  MarksAbove = MarksBelow = -1;
  // Default entries are not Valid, so no comparison in WriteCells can match and no gap can be
  // bridged until its cells are written.
  Cells.assign(static_cast<size_t>(TextColumns) * Rows, Shown());
  GridRows = Rows;
  AttributesKnown = false;
  // Comes before the erase, because terminals with background colour erase fill the cleared area
  // with the background selected at that moment.
  Select(Out, 0, ReduceColour(EgaToRgb(State.Border & 0x3F), Depth), false, false);
  *Out += "\x1b[2J";
  Full = false;
  NoticeShown = false;
}

void TerminalScreen::FindChanges(const DisplayState& State, const DisplayChanges& Changes, int Rows, bool Everything) {
  size_t Count = static_cast<size_t>(TextColumns) * Rows;
  Content.resize(Count);
  Changed.assign(Count, Everything);
  if (!Everything) {
    int LinesPerRow = State.Mode == GraphicsMode ? GlyphHeight : 1;
    for (int Line = Changes.FirstLine; Line < Changes.EndLine; ++Line) {
      int Row = Line / LinesPerRow;
      if (Row >= Rows) break;
      for (int Column = Changes.First[Line]; Column < Changes.End[Line]; ++Column)
        Changed[static_cast<size_t>(Row) * TextColumns + Column] = true;
    }
  }
  for (size_t Cell = 0; Cell < Count; ++Cell)
    if (Changed[Cell])
      Content[Cell] = TerminalCellAt(State, static_cast<int>(Cell % TextColumns), static_cast<int>(Cell / TextColumns));
}

void TerminalScreen::WriteCells(const DisplayState& State, int First, int End, int Left, int Top, std::string* Out) {
  uint32_t Colours[16];
  DisplayPaletteRgb(State, Colours);
  for (uint32_t& Colour : Colours) Colour = ReduceColour(Colour, Depth);
  int CursorColumn = -1, CursorRow = -1;  // where the terminal's cursor is, when known
  for (int Row = First; Row < End; ++Row)
    for (int Column = 0; Column < TextColumns; ++Column) {
      size_t Index = static_cast<size_t>(Row) * TextColumns + Column;
      if (!Changed[Index]) continue;
      const TerminalCell& Cell = Content[Index];
      Shown& Before = Cells[Index];
      uint32_t Foreground = Colours[Cell.Foreground & 15], Background = Colours[Cell.Background & 15];
      // A blank shows no foreground: it keeps whichever is selected.
      bool Blank = Cell.Text == " " && !Cell.Underline;
      if (Before.Valid && Before.Text == Cell.Text && Before.Background == Background &&
          Before.Underline == Cell.Underline &&
          (Blank || (Before.Foreground == Foreground && Before.Bold == Cell.Bold)))
        continue;
      bool Bold = Cell.Bold;
      if (Blank && AttributesKnown) Foreground = CurrentForeground, Bold = CurrentBold;
      int From = CursorRow == Row ? CursorColumn : -1;
      // The move comes before Select, since a bridge rewrites its cells in the attributes still
      // selected from the last cell written.
      if (From != Column) MoveTo(Out, Row, Column, From, Left, Top);
      Select(Out, Foreground, Background, Cell.Underline, Bold);
      *Out += Cell.Text;
      Before = {Cell.Text, Foreground, Background, Cell.Underline, Bold, true};
      CursorRow = Row;
      CursorColumn = Column + 1;
      ++CellsOut;
    }
}

void TerminalScreen::MoveTo(std::string* Out, int Row, int Column, int From, int Left, int Top) {
  // A few cells between the last one written and this one are written again
  // as they are, where that is shorter than a move (the clock's colons): one
  // run of cells, not two.
  bool Bridge = From >= 0 && Column > From && Column - From <= BridgedCells;
  std::string Between;
  for (int Skipped = From; Bridge && Skipped < Column; ++Skipped) {
    const Shown& Gap = Cells[static_cast<size_t>(Row) * TextColumns + Skipped];
    bool GapBlank = Gap.Text == " " && !Gap.Underline;
    // A gap cell must look the same in the current attributes; the first that does not ends the
    // loop, and Between is dropped for a move. Going from column 2 to 3 over a colon costs one
    // byte against at least six.
    Bridge = Gap.Valid && AttributesKnown && Gap.Background == CurrentBackground && Gap.Underline == CurrentUnderline &&
             (GapBlank || (Gap.Foreground == CurrentForeground && Gap.Bold == CurrentBold));
    Between += Gap.Text;
  }
  if (Bridge) {
    *Out += Between;
    CellsOut += Column - From;
  } else {
    *Out += "\x1b[" + std::to_string(Top + Row + 1) + ";" + std::to_string(Left + Column + 1) + "H";
    ++Runs;
  }
}

void TerminalScreen::Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline, bool Bold) {
  std::string Parameters;
  auto Add = [&Parameters](const std::string& Parameter) {
    if (!Parameters.empty()) Parameters += ';';
    Parameters += Parameter;
  };
  // The reset turns underline and bold off, so from unknown attributes just the codes that turn
  // them on are needed: underlined text gives 0;4 and then both colours. From known ones, ending
  // bold alone gives 22.
  if (!AttributesKnown) Add("0");
  if (!AttributesKnown || Underline != CurrentUnderline) {
    if (Underline)
      Add("4");
    else if (AttributesKnown)
      Add("24");
  }
  if (!AttributesKnown || Bold != CurrentBold) {
    if (Bold)
      Add("1");
    else if (AttributesKnown)
      Add("22");
  }
  if (!AttributesKnown || Foreground != CurrentForeground) Add(ColourParameters(Foreground, Depth, false));
  if (!AttributesKnown || Background != CurrentBackground) Add(ColourParameters(Background, Depth, true));
  if (!Parameters.empty()) *Out += "\x1b[" + Parameters + "m";
  Selected = Selected || !Parameters.empty();
  AttributesKnown = true;
  CurrentForeground = Foreground;
  CurrentBackground = Background;
  CurrentUnderline = Underline;
  CurrentBold = Bold;
}

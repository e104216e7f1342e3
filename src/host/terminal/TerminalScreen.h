// The screen as a terminal draws it: each cell of the display's grid as a
// character in two colours, reduced to what the terminal can show, and the
// escape sequences that bring the terminal up to date. Used by the terminal
// host; writes nothing itself, so it can be tested on strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The parts the screen is drawn with, each in a file of its own; the
// screen's search for double-size letters, its following of the program's
// cursor and its view of a terminal with fewer rows than the grid are in
// DoubleSizeLetters.cpp, TerminalCursor.cpp and TerminalView.cpp.
#include "host/terminal/BlockCharacters.h"
#include "host/terminal/DoubleSizeLetters.h"
#include "host/terminal/TerminalCells.h"
#include "host/terminal/TerminalColours.h"
#include "platform/Host.h"

// Keeps what the terminal shows and produces the output that updates it,
// rewriting only the cells that the platform marked changed and that show
// something else now. The grid is centred in the terminal, the margins in the
// border colour. A terminal of 80 columns with fewer rows than the grid shows
// a view of as many of its rows, which follows the program's work and
// scrolls by hand; one with fewer than 80 columns or MinimumViewRows rows
// gets a short notice instead. Owned by the terminal host.
class TerminalScreen {
 public:
  explicit TerminalScreen(ColourDepth Depth) : Depth(Depth) {}

  // The fewest rows that show a view of the grid rather than the notice.
  static constexpr int MinimumViewRows = 12;

  // The terminal's size in cells; a change redraws everything.
  void SetSize(int Columns, int Rows);

  // The terminal's contents are unknown (just entered, or after a resume):
  // the next Update draws everything.
  void Invalidate() {
    Full = true;
    NoticeShown = false;
    CursorVisible = false;  // the entering sequence hides it
    ShapeSent = CursorShape::None;
    MouseReported = false;  // and reports no mouse
  }

  // The output (escape sequences and text) that brings the terminal to the
  // display's picture, given what changed since the last update; an empty
  // string when it already shows it.
  std::string Update(const DisplayState& State, const DisplayChanges& Changes);

  // Shows the program's blinking cursor with the terminal's own cursor,
  // placed on its cell and shaped (underline or block, blinking) with
  // DECSCUSR, instead of rewriting the cell at every blink: an idle screen
  // then sends nothing but the clock's changed digits. For terminals that
  // take DECSCUSR; without it the cell is drawn as the program draws it.
  void UseTerminalCursor(bool Use) { TerminalCursor = Use; }

  // Whether the last Update wrote more than a short run of cells on one
  // row (the clock's nine at most), which the terminal might show by halves
  // without the synchronised-output brackets that cost 16 bytes a frame.
  // Used by the terminal host.
  bool WroteMuch() const { return Runs > 1 || CellsOut > ShortRun; }

  // Whether the terminal is too small for the display's grid, so that the
  // notice shows in its place: fewer than 80 columns, or fewer rows than
  // both the grid and MinimumViewRows. Used by the terminal host, which then
  // keeps keys from the hidden program.
  bool TooSmall(const DisplayState& State) const;

  // Whether the terminal shows a view of the grid, some of its rows hidden.
  // Used by the terminal host, which then takes the mouse wheel and the view
  // key for the view.
  bool ShowsView(const DisplayState& State) const;

  // Scrolls the view by hand, By rows down (up where negative), as far as
  // the grid goes; the view stays there until a key goes to the program.
  // Called by the terminal host for the mouse wheel.
  void ScrollView(int By);

  // The view key: the view moves down by half its rows, and from the
  // grid's last rows back to its first. Called by the terminal host.
  void PageView();

  // A key went to the program: the view follows its work again. Called by
  // the terminal host.
  void FollowWork() { Following = true; }

 private:
  // What was last written to one cell of the grid.
  struct Shown {
    std::string Text;
    uint32_t Foreground = 0, Background = 0;  // reduced colours
    bool Underline = false;
    bool Bold = false;
    bool Valid = false;
  };
  // The notice in the grid's place, once, on a terminal too small for it.
  std::string ShowNotice();

  // Clears the whole terminal in the border colour (the overscan), so that
  // every cell is drawn again.
  void ClearAll(const DisplayState& State, int Rows, std::string* Out);

  // Writes the changed cells of rows First..End - 1 that show something else
  // now, each run of them after a move (or a few cells written again as they
  // are, where that is shorter); the grid stands at Left, Top.
  void WriteCells(const DisplayState& State, int First, int End, int Left, int Top, std::string* Out);

  // Brings the terminal's cursor from the end of the last cell written (Row,
  // From; From -1 when not known) to Column of Row.
  void MoveTo(std::string* Out, int Row, int Column, int From, int Left, int Top);

  // Marks the cells that Changes cover (all of them when Everything) and
  // recognises them again.
  void FindChanges(const DisplayState& State, const DisplayChanges& Changes, int Rows, bool Everything);

  // Where changed cells hold double-size letters (the title of the main
  // screen), which block characters draw illegibly: the letters' text in
  // bold, centred on the upper of their two rows, over their cells.
  void FindDoubleSize(const DisplayState& State, int Rows);
  // A double-size letter over the 2 x 2 cells from Column on a pair of rows.
  struct DoubleLetter {
    int Column, Code;
    uint8_t Foreground, Background;
  };
  // The letters on rows Row and Row + 1, from left to right.
  std::vector<DoubleLetter> FindLetters(const DisplayState& State, int Row) const;
  // Puts the letters' texts over their cells.
  void WriteLetters(const std::vector<DoubleLetter>& Letters, int Row);

  // The program's cursor, as a key wait draws it over a cell.
  enum class CursorShape { None, Underline, Block };

  // The cell (Row * TextColumns + Column) the program's key wait blinks its
  // cursor on, as the platform knows it, in mode 12h; -1 while it waits for
  // no key or parks its cursor off the grid.
  int KeyWaitCell(const DisplayState& State, int Rows) const;

  // Before FindChanges: the terminal's cursor goes where the program's key
  // wait is, at once, or goes with it; the cell it stands on as it showed
  // before the cursor came is kept.
  void FindKeyWait(const DisplayState& State, int Rows);

  // After FindChanges: where the program's cursor is drawn on the key wait's
  // cell, its shape is noted and the cell it covers put back, which the
  // terminal's cursor then stands on.
  void FollowCursor();

  // Brings the terminal's cursor to the program's (or hides it, also where
  // the view does not show its row) at the end of an update that Wrote cells
  // or moved it: back to the position saved with DECSC when nothing else
  // changed, else there and saved again.
  void PlaceCursor(std::string* Out, int Left, int Top, bool Wrote);

  // Where the view of Visible rows of the grid's Rows stands: on what the
  // user works on while it follows, moved as little as will show it. Marks
  // every cell to be written again when it moves. After FindChanges.
  void PlaceView(const DisplayState& State, int Rows, int Visible);

  // The rows that must show for what the user works on: the box around the
  // key wait's cell or the lowest highlight bar (its row alone where the box
  // is taller than Visible, with two rows about it), or the first row.
  void FindFocus(const DisplayState& State, int Rows, int Visible, int* First, int* Last) const;

  // The row of the lowest highlight bar: a run of at least 8 cells of the
  // screen's background (that of its top left cell) with text in it, between
  // cells of another background; -1 for none. Its first column in *Column.
  int LowestBar(int Rows, int* Column) const;

  // Marks in the column right of the grid, where the terminal has one, that
  // rows are hidden above (▲ on the first row) or below (▼ on the last).
  void WriteViewMarks(const DisplayState& State, int Rows, int Visible, int Left, std::string* Out);

  // Mouse reporting on (On) or off, where it is not so already.
  void ReportMouse(bool On, std::string* Out);

  // Appends the SGR that selects the colours, underline and bold, where changed.
  void Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline, bool Bold);

  ColourDepth Depth;
  int TerminalColumns = 0, TerminalRows = 0;
  // The view of a terminal with fewer rows than the grid.
  int ViewTop = 0;                       // the grid's row on the terminal's first
  bool Following = true;                 // it follows the program's work (not scrolled by hand since the last key)
  bool ViewMoved = false;                // it stands elsewhere than when last drawn
  int MarksAbove = -1, MarksBelow = -1;  // the marks as last written (0 or 1; -1 not written)
  bool MouseReported = false;            // the terminal reports the mouse (for its wheel)
  bool Full = true;                      // redraw everything next time
  bool NoticeShown = false;              // the too-small notice is on the terminal
  int GridRows = 0;                      // rows of the grid as last drawn
  uint8_t LastBorder = 0;                // the margins' colour as drawn
  std::vector<Shown> Cells;              // TextColumns x GridRows
  std::vector<TerminalCell> Content;     // the cells recognised in this update
  std::vector<uint8_t> Changed;          // which they are (0 or 1)
  std::vector<uint8_t> DoubleRows;       // the rows that showed double-size letters as text (0 or 1)
  // The terminal's current attributes as last selected.
  bool AttributesKnown = false;
  uint32_t CurrentForeground = 0, CurrentBackground = 0;
  bool CurrentUnderline = false, CurrentBold = false;
  bool Selected = false;  // an SGR was written in this update
  static constexpr int ShortRun = 9;
  int Runs = 0;      // runs of cells written in the last update (one move each)
  int CellsOut = 0;  // and the cells in them
  // The program's cursor as the terminal's own shows it.
  bool TerminalCursor = false;
  int CursorAt = -1;                          // its cell (Row * TextColumns + Column), or -1: none
  CursorShape Shape = CursorShape::None;      // as last seen drawn
  bool SteadyKnown = false;                   // what the cell shows without the cursor is known:
  TerminalCell Steady = {" ", 0, 0, false};   // this
  bool CursorVisible = false;                 // the terminal's cursor is shown (DECTCEM)
  CursorShape ShapeSent = CursorShape::None;  // the shape last set with DECSCUSR
  // The position and attributes last saved with DECSC, for DECRC.
  int SavedAt = -1;
  bool SavedKnown = false;
  uint32_t SavedForeground = 0, SavedBackground = 0;
  bool SavedUnderline = false, SavedBold = false;
};

// The screen as a terminal draws it: each cell of the display's grid as a
// character in two colours, reduced to what the terminal can show, and the
// escape sequences that bring the terminal up to date. Used by the terminal
// host; writes nothing itself, so it can be tested on strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/ScreenCells.h"
#include "platform/Host.h"

// How many colours the terminal shows.
enum class ColourDepth {
  Direct,   // 24-bit RGB (SGR 38;2 and 48;2)
  Indexed,  // xterm's 256-colour palette (SGR 38;5 and 48;5)
  Basic,    // the sixteen ANSI colours (SGR 30-37, 90-97 and 40-47, 100-107)
};

// The colour depth to draw with: Option (24, 256 or 16 from --colours; 0 for
// none) first; else 24-bit when ColourTerm ($COLORTERM) says truecolor or
// 24bit or the terminfo entry has the RGB flag; else 256 when the entry has
// that many colours (or, without an entry, Term names a 256color type); else
// 16. TerminfoColours is -1 when there is no entry.
ColourDepth ChooseColourDepth(int Option, const std::string& ColourTerm, const std::string& Term, bool TerminfoRgb,
                              int TerminfoColours);

// The xterm palette index (16-255: the 6 x 6 x 6 cube and the grey ramp,
// whose values are fixed) nearest to Rgb (0xRRGGBB).
int Nearest256(uint32_t Rgb);

// The ANSI colour (0-15) nearest to Rgb, taking the sixteen at the VGA's
// values, as most terminals show them.
int Nearest16(uint32_t Rgb);

// The colour a cell's Rgb becomes at Depth: Rgb itself, or the palette index.
uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth);

// The SGR parameters that select a reduced colour as foreground or background.
std::string ColourParameters(uint32_t Reduced, ColourDepth Depth, bool Background);

// A block character and its two colours (palette indices) standing for a
// cell's picture.
struct BlockChoice {
  char32_t Character;  // space, a quadrant, a half, or an eighth block
  uint8_t Foreground;  // colour of the block's set part
  uint8_t Background;  // colour of the rest
};

// The block character whose shape, drawn in the cell's two most common
// colours, comes closest to the 8 x 16 Pixels (colour indices, line by line),
// the difference measured in Rgb (the palette's sixteen colours). Used for
// cells that hold no glyph of the font, like the double-size title's quarters.
BlockChoice ClosestBlock(const CellPixels Pixels, const uint32_t Rgb[16]);

// What the terminal shows in one cell, in palette indices.
struct TerminalCell {
  std::string Text;    // the character, UTF-8
  uint8_t Foreground;  // colour index of the character (and underline)
  uint8_t Background;  // colour index of the rest
  bool Underline;      // drawn underlined: a glyph under the key wait's underline cursor
  bool Bold = false;   // drawn bold: the text of double-size letters
  bool Block = false;  // no glyph of the font: a block character stands for the picture
};

// The cell at (Column, Row) as the terminal shows it: its font character;
// else, in mode 12h, a glyph with a two-line underline on pixel lines 13 and
// 14 (the key wait's cursor) as that glyph underlined; else the closest
// block character.
TerminalCell TerminalCellAt(const DisplayState& State, int Column, int Row);

// The character drawn at double width and height over the 2 x 2 cells from
// (Column, Row), as the main screen's title is: its code, with its colours;
// -1 when the 16 x 32 pixels are not a glyph of the font (other than a blank
// or a full block) with every pixel doubled both ways, in two colours.
int DoubleSizeGlyphAt(const DisplayState& State, int Column, int Row, uint8_t* Foreground, uint8_t* Background);

// Keeps what the terminal shows and produces the output that updates it,
// rewriting only the cells that the platform marked changed and that show
// something else now. The grid is centred in the terminal,
// the margins in the border colour; a terminal too small for the grid gets a
// short notice instead. Owned by the terminal host.
class TerminalScreen {
 public:
  explicit TerminalScreen(ColourDepth Depth) : Depth(Depth) {}

  // The terminal's size in cells; a change redraws everything.
  void SetSize(int Columns, int Rows);

  // The terminal's contents are unknown (just entered, or after a resume):
  // the next Update draws everything.
  void Invalidate() {
    Full = true;
    NoticeShown = false;
    CursorVisible = false;  // the entering sequence hides it
    ShapeSent = CursorShape::None;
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
  // notice shows in its place. Used by the terminal host, which then keeps
  // keys from the hidden program.
  bool TooSmall(const DisplayState& State) const;

  // The colour depth in use.
  ColourDepth Colours() const { return Depth; }

 private:
  // What was last written to one cell of the grid.
  struct Shown {
    std::string Text;
    uint32_t Foreground = 0, Background = 0;  // reduced colours
    bool Underline = false;
    bool Bold = false;
    bool Valid = false;
  };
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

  // Finds the program's cursor among the changed cells and puts back the
  // cell it covers, which the terminal's cursor then stands on; notes when
  // the cursor has left its cell. After FindChanges.
  void FollowCursor(const DisplayState& State, int Rows);

  // Brings the terminal's cursor to the program's (or hides it) at the end
  // of an update that Wrote cells or moved it: back to the position saved
  // with DECSC when nothing else changed, else there and saved again.
  void PlaceCursor(std::string* Out, int Left, int Top, bool Wrote);

  // Appends the SGR that selects the colours, underline and bold, where changed.
  void Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline, bool Bold);

  ColourDepth Depth;
  int TerminalColumns = 0, TerminalRows = 0;
  bool Full = true;                   // redraw everything next time
  bool NoticeShown = false;           // the too-small notice is on the terminal
  int GridRows = 0;                   // rows of the grid as last drawn
  uint8_t LastBorder = 0;             // the margins' colour as drawn
  std::vector<Shown> Cells;           // TextColumns x GridRows
  std::vector<TerminalCell> Content;  // the cells recognised in this update
  std::vector<uint8_t> Changed;       // which they are (0 or 1)
  std::vector<uint8_t> DoubleRows;    // the rows that showed double-size letters as text (0 or 1)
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

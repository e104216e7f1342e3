// The screen as the terminal draws it: colour reduction and choice of depth,
// block characters for cells without a glyph, the cursor's underline, and
// output that rewrites only what changed.
#include <gtest/gtest.h>

#include <string>

#include "app/MainMenu.h"
#include "console/Furniture.h"
#include "console/TextOutput.h"
#include "host/common/ScreenCells.h"
#include "host/terminal/TerminalScreen.h"
#include "host/terminal/TerminalSequences.h"
#include "platform/Display.h"
#include "platform/KeyboardBios.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

uint32_t DefaultRgb[16];

void SetUpDefaultRgb() {
  static const uint8_t EgaDefaults[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                          0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) DefaultRgb[i] = EgaToRgb(EgaDefaults[i]);
}

TEST(TerminalScreenTest, ColoursReduceToTheNearestOfTheTerminalsPalette) {
  struct ReductionCase {
    uint32_t Rgb;
    int Of256, Of16;
  } Cases[] = {
      {0x000000, 16, 0},   {0xFFFFFF, 231, 15}, {0x0000AA, 19, 4},  {0x00AA00, 34, 2},  {0x00AAAA, 37, 6},
      {0xAA0000, 124, 1},  {0xAA00AA, 127, 5},  {0xAA5500, 130, 3}, {0xAAAAAA, 248, 7}, {0x555555, 240, 8},
      {0x5555FF, 63, 12},  {0x55FF55, 83, 10},  {0x55FFFF, 87, 14}, {0xFF5555, 203, 9}, {0xFF55FF, 207, 13},
      {0xFFFF55, 227, 11}, {0x0055AA, 25, 4},   {0x101010, 233, 0}, {0x808080, 244, 7}, {0x707070, 242, 8},
  };
  for (const ReductionCase& Case : Cases) {
    EXPECT_EQ(Nearest256(Case.Rgb), Case.Of256) << std::hex << Case.Rgb;
    EXPECT_EQ(Nearest16(Case.Rgb), Case.Of16) << std::hex << Case.Rgb;
    EXPECT_EQ(ReduceColour(Case.Rgb, ColourDepth::Direct), Case.Rgb);
    EXPECT_EQ(ReduceColour(Case.Rgb, ColourDepth::Indexed), static_cast<uint32_t>(Case.Of256));
    EXPECT_EQ(ReduceColour(Case.Rgb, ColourDepth::Basic), static_cast<uint32_t>(Case.Of16));
  }
}

// The colour a terminal shows for a reduced colour at Depth: the VGA's
// values for the ANSI colours, as most terminals show them, and xterm's
// fixed cube and grey ramp above them. The test's own tables.
uint32_t ShownRgb(uint32_t Reduced, ColourDepth Depth) {
  static const uint32_t Ansi[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                                    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  if (Depth == ColourDepth::Direct) return Reduced;
  if (Depth != ColourDepth::Indexed) return Ansi[Reduced];
  if (Reduced >= 232) return 0x010101 * (8 + 10 * (Reduced - 232));
  static const uint32_t Levels[6] = {0, 95, 135, 175, 215, 255};
  uint32_t Cube = Reduced - 16;
  return Levels[Cube / 36] << 16 | Levels[Cube / 6 % 6] << 8 | Levels[Cube % 6];
}

bool Grey(uint32_t Rgb) { return (Rgb >> 16 & 0xFF) == (Rgb >> 8 & 0xFF) && (Rgb >> 8 & 0xFF) == (Rgb & 0xFF); }

// Every colour the palette can hold (the 64 EGA values) keeps its hue at
// every depth: a chromatic colour never becomes a grey, and the eight and
// sixteen colours stay within what the depth selects.
TEST(TerminalScreenTest, NoChromaticColourTurnsGreyAtAnyDepth) {
  for (ColourDepth Depth : {ColourDepth::Eight, ColourDepth::Basic, ColourDepth::Indexed, ColourDepth::Direct}) {
    for (int Ega = 0; Ega < 64; ++Ega) {
      uint32_t Rgb = EgaToRgb(static_cast<uint8_t>(Ega)), Reduced = ReduceColour(Rgb, Depth);
      SCOPED_TRACE(testing::Message() << "EGA " << Ega << ", depth " << static_cast<int>(Depth));
      if (Depth == ColourDepth::Eight) {
        EXPECT_LT(Reduced, 8u);
      } else if (Depth == ColourDepth::Basic) {
        EXPECT_LT(Reduced, 16u);
      }
      EXPECT_EQ(Grey(ShownRgb(Reduced, Depth)), Grey(Rgb))
          << std::hex << Rgb << " shown as " << ShownRgb(Reduced, Depth);
    }
  }
}

// The VGA's sixteen colours, and the main screen's panels, on terminals of
// eight and sixteen colours: each to its ANSI namesake (brown to yellow, the
// light ones to the bright ones where there are sixteen), the panels' grey
// green to green (it was bright black, the nearest in RGB).
TEST(TerminalScreenTest, FewColoursGoToTheirAnsiNamesakes) {
  struct NamesakeCase {
    const char* Name;
    uint32_t Rgb;
    int Of8, Of16;
  } Cases[] = {
      {"black", 0x000000, 0, 0},
      {"blue", 0x0000AA, 4, 4},
      {"green", 0x00AA00, 2, 2},
      {"cyan", 0x00AAAA, 6, 6},
      {"red", 0xAA0000, 1, 1},
      {"magenta", 0xAA00AA, 5, 5},
      {"brown", 0xAA5500, 3, 3},
      {"light grey", 0xAAAAAA, 7, 7},
      {"dark grey", 0x555555, 0, 8},
      {"light blue", 0x5555FF, 4, 12},
      {"light green", 0x55FF55, 2, 10},
      {"light cyan", 0x55FFFF, 6, 14},
      {"light red", 0xFF5555, 1, 9},
      {"light magenta", 0xFF55FF, 5, 13},
      {"yellow", 0xFFFF55, 3, 11},
      {"white", 0xFFFFFF, 7, 15},
      {"the panels' green", EgaToRgb(MenuPalette[2]), 2, 10},
      {"the background's blue", EgaToRgb(BackgroundPalette[10]), 4, 4},
  };
  for (const NamesakeCase& Case : Cases) {
    EXPECT_EQ(ReduceColour(Case.Rgb, ColourDepth::Eight), static_cast<uint32_t>(Case.Of8)) << Case.Name;
    EXPECT_EQ(ReduceColour(Case.Rgb, ColourDepth::Basic), static_cast<uint32_t>(Case.Of16)) << Case.Name;
  }
  EXPECT_EQ(ColourParameters(2, ColourDepth::Eight, true), "42");
  EXPECT_EQ(ColourParameters(7, ColourDepth::Eight, false), "37");
}

TEST(TerminalScreenTest, ColoursAreSelectedWithTheSgrOfTheirDepth) {
  struct SgrCase {
    uint32_t Reduced;
    ColourDepth Depth;
    bool Background;
    const char* Parameters;
  } Cases[] = {
      {0x0055AA, ColourDepth::Direct, false, "38;2;0;85;170"},
      {0xFFFFFF, ColourDepth::Direct, true, "48;2;255;255;255"},
      {19, ColourDepth::Indexed, false, "38;5;19"},
      {231, ColourDepth::Indexed, true, "48;5;231"},
      {4, ColourDepth::Basic, false, "34"},
      {12, ColourDepth::Basic, false, "94"},
      {0, ColourDepth::Basic, true, "40"},
      {9, ColourDepth::Basic, true, "101"},
  };
  for (const SgrCase& Case : Cases)
    EXPECT_EQ(ColourParameters(Case.Reduced, Case.Depth, Case.Background), Case.Parameters);
}

TEST(TerminalScreenTest, TheDepthComesFromTheOptionThenTheTerminal) {
  struct DepthCase {
    int Option;
    const char* ColourTerm;
    const char* Term;
    bool Rgb;
    int Colours;
    ColourDepth Depth;
  } Cases[] = {
      {24, "", "vt100", false, 8, ColourDepth::Direct},
      {256, "truecolor", "xterm-direct", true, 16777216, ColourDepth::Indexed},
      {16, "truecolor", "xterm-256color", false, 256, ColourDepth::Basic},
      {0, "truecolor", "xterm", false, 8, ColourDepth::Direct},
      {0, "24bit", "xterm", false, 8, ColourDepth::Direct},
      {0, "", "xterm-direct", true, 16777216, ColourDepth::Direct},
      {0, "", "xterm-256color", false, 256, ColourDepth::Indexed},
      {0, "", "mystery-256color", false, -1, ColourDepth::Indexed},
      {0, "", "xterm", false, 8, ColourDepth::Eight},
      {0, "yes", "linux", false, 8, ColourDepth::Eight},
      {0, "", "xterm-16color", false, 16, ColourDepth::Basic},
      {0, "", "mystery", false, -1, ColourDepth::Basic},
      {16, "", "xterm", false, 8, ColourDepth::Basic},
  };
  for (const DepthCase& Case : Cases)
    EXPECT_EQ(ChooseColourDepth(Case.Option, Case.ColourTerm, Case.Term, Case.Rgb, Case.Colours), Case.Depth)
        << Case.Option << " " << Case.ColourTerm << " " << Case.Term;
}

// Whether a quadrant block character sets pixel (Line, X): the test's own
// table of the sixteen, bits 1 upper left, 2 upper right, 4 lower left, 8
// lower right.
int QuadrantBits(char32_t Character) {
  static const char32_t Quadrants[16] = {U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                         U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                         U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  for (int Bits = 0; Bits < 16; ++Bits)
    if (Quadrants[Bits] == Character) return Bits;
  return -1;
}

bool InQuadrants(int Bits, int Line, int X) { return Bits & (1 << ((Line >= 8 ? 2 : 0) + (X >= 4 ? 1 : 0))); }

TEST(TerminalScreenTest, ClosestBlockReproducesEveryQuadrantPatternInItsTwoColours) {
  SetUpDefaultRgb();
  for (int Bits = 0; Bits < 16; ++Bits) {
    uint8_t Pixels[16][8];
    for (int Line = 0; Line < 16; ++Line)
      for (int X = 0; X < 8; ++X) Pixels[Line][X] = InQuadrants(Bits, Line, X) ? 14 : 4;
    BlockChoice Choice = ClosestBlock(Pixels, DefaultRgb);
    int Shown = QuadrantBits(Choice.Character);
    ASSERT_GE(Shown, 0) << "pattern " << Bits;
    for (int Line = 0; Line < 16; ++Line)
      for (int X = 0; X < 8; ++X)
        ASSERT_EQ(InQuadrants(Shown, Line, X) ? Choice.Foreground : Choice.Background, Pixels[Line][X])
            << "pattern " << Bits << " at line " << Line << ", x " << X;
  }
}

TEST(TerminalScreenTest, ClosestBlockApproximatesShapesThatAreNotQuadrants) {
  SetUpDefaultRgb();
  struct ShapeCase {
    int Top, Bottom, Left, Right;  // the rectangle drawn in colour 15 on 1
    char32_t Character;
  } Cases[] = {
      {1, 7, 0, 2, U'\u2598'},   // most of the upper left quadrant
      {8, 15, 2, 5, U'\u2584'},  // a stroke across the lower middle: half of each lower quadrant goes to the ink
      {0, 15, 4, 6, U'\u2590'},  // most of the right half
      {14, 15, 0, 7, U' '},      // two lines: too thin for any quadrant
      {0, 15, 0, 7, U'\u2588'},  // all of it
  };
  for (const ShapeCase& Case : Cases) {
    uint8_t Pixels[16][8];
    for (int Line = 0; Line < 16; ++Line)
      for (int X = 0; X < 8; ++X)
        Pixels[Line][X] = Line >= Case.Top && Line <= Case.Bottom && X >= Case.Left && X <= Case.Right ? 15 : 1;
    BlockChoice Choice = ClosestBlock(Pixels, DefaultRgb);
    char32_t Expected = Case.Character;
    // A full block may come as a space in the set colour, and a space as a full block in the other.
    if (Choice.Character == U' ' && Choice.Background == 15) Choice.Character = U'\u2588';
    if (Choice.Character == U'\u2588' && Choice.Foreground == 1) Choice.Character = U' ';
    EXPECT_EQ(static_cast<uint32_t>(Choice.Character), static_cast<uint32_t>(Expected))
        << Case.Top << ".." << Case.Bottom << " x " << Case.Left << ".." << Case.Right;
    if (Expected != U' ' && Expected != U'\u2588') {
      EXPECT_EQ(Choice.Foreground, 15);
      EXPECT_EQ(Choice.Background, 1);
    }
  }
}

void StoreLine(int Column, int Row, int Line, uint8_t Value) {
  DisplayStore(static_cast<uint16_t>((Row * 16 + Line) * BytesPerLine + Column), Value);
}

TEST(TerminalScreenTest, CellsShowTheirGlyphTheCursorsUnderlineOrABlock) {
  UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  DrawGlyphs(10, 21, MakeText<3>("7 p"));
  for (int Column : {10, 11, 12}) {
    StoreLine(Column, 21, 13, 0xFF);  // the overwrite cursor: lines 13 and 14 white
    StoreLine(Column, 21, 14, 0xFF);
  }
  for (int Line = 0; Line < 8; ++Line) StoreLine(20, 2, Line, 0xF0);  // an upper left quadrant
  DrawGlyphs(30, 5, MakeText<1>("█"));  // the insert cursor: a cell all white, shown as a white blank
  struct CellCase {
    int Column, Row;
    const char* Text;
    uint8_t Foreground, Background;
    bool Underline;
  } Cases[] = {
      {10, 21, "7", 15, 0, true},      {11, 21, " ", 15, 0, true},  {12, 21, "p", 15, 0, true},
      {20, 2, "\u2598", 15, 0, false}, {30, 5, " ", 15, 15, false}, {40, 10, " ", 0, 0, false},
  };
  for (const CellCase& Case : Cases) {
    TerminalCell Cell = TerminalCellAt(Display, Case.Column, Case.Row);
    EXPECT_EQ(Cell.Text, Case.Text) << Case.Column << "," << Case.Row;
    EXPECT_EQ(Cell.Foreground, Case.Foreground) << Case.Column << "," << Case.Row;
    EXPECT_EQ(Cell.Background, Case.Background) << Case.Column << "," << Case.Row;
    EXPECT_EQ(Cell.Underline, Case.Underline) << Case.Column << "," << Case.Row;
  }
}

// The terminal screen brought up to date as the host does it: with the
// changes the platform marked, which are then cleared.
std::string Shown(TerminalScreen& Screen) {
  std::string Out = Screen.Update(Display, DisplayChanged);
  DisplayClearChanges();
  return Out;
}

int Count(const std::string& Text, const std::string& Part) {
  int Found = 0;
  for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++Found;
  return Found;
}

TEST(TerminalScreenTest, OnlyChangedCellsAreRewritten) {
  UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.SetSize(80, 30);
  std::string First = Shown(Screen);
  EXPECT_EQ(Count(First, "\x1b[2J"), 1) << "the first frame clears and draws everything";
  EXPECT_EQ(Count(First, " "), 80 * 30);
  EXPECT_EQ(Shown(Screen), "") << "nothing changed";
  DrawGlyphs(10, 5, MakeText<1>("A"));
  EXPECT_EQ(Shown(Screen), "\x1b[6;11H\x1b[38;2;255;255;255mA");
  DrawGlyphs(40, 7, MakeText<3>("BCD"));
  EXPECT_EQ(Shown(Screen), "\x1b[8;41HBCD") << "one move for a run of cells, colours kept";
  ClearWindow(0, 10, 5, 10, 5);
  EXPECT_EQ(Shown(Screen), "\x1b[6;11H ") << "a blank keeps the foreground it does not show";
  Screen.Invalidate();
  EXPECT_EQ(Count(Shown(Screen), "\x1b[2J"), 1);
}

TEST(TerminalScreenTest, ColourDepthDecidesTheSgrOfEachCell) {
  struct DepthCase {
    ColourDepth Depth;
    const char* Selection;
  } Cases[] = {
      {ColourDepth::Direct, "\x1b[38;2;255;255;255mA"},
      {ColourDepth::Indexed, "\x1b[38;5;231mA"},
      {ColourDepth::Basic, "\x1b[97mA"},
  };
  for (const DepthCase& Case : Cases) {
    UseTestHost();
    ClearWindow(0, 0, 0, 79, 29);
    TerminalScreen Screen(Case.Depth);
    Screen.SetSize(80, 30);
    Shown(Screen);
    DrawGlyphs(0, 0, MakeText<1>("A"));
    EXPECT_EQ(Shown(Screen), std::string("\x1b[1;1H") + Case.Selection);
  }
}

// The characters of a screen's output row by row, its escape sequences left
// out: what the terminal shows, given that every cell of it is written.
std::vector<std::string> ShownRows(const std::string& Out) {
  std::vector<std::string> Rows(30, std::string());
  int Row = 0;
  for (size_t At = 0; At < Out.size();) {
    if (Out[At] == '\x1b') {
      size_t End = Out.find_first_of("HJmhl", At);
      if (Out[End] == 'H') Row = std::stoi(Out.substr(At + 2)) - 1;
      At = End + 1;
      continue;
    }
    Rows[Row] += Out[At++];
  }
  return Rows;
}

bool HasBlockCharacters(const std::string& Text) {
  // U+2580..U+259F: E2 96 80..9F
  for (size_t At = Text.find("\xE2\x96"); At != std::string::npos; At = Text.find("\xE2\x96", At + 1))
    if (At + 2 < Text.size() && static_cast<uint8_t>(Text[At + 2]) <= 0x9F) return true;
  return false;
}

TEST(TerminalScreenTest, DoubleSizeLettersShowAsTheirTextInBold) {
  UseTestHost();
  ClearWindow(2, 0, 0, 79, 29);
  DrawBox(14, 1, 65, 4);
  DrawTitle();
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.SetSize(80, 30);
  std::string First = Shown(Screen);
  std::vector<std::string> Rows = ShownRows(First);
  const std::string Margin(14, ' '), Frame = "\xE2\x95\x91";
  EXPECT_EQ(Rows[2], Margin + Frame + "             MERIDOX WORKBENCH V 8.1              " + Frame + Margin)
      << "centred in columns 17-62 of the upper row, the box's frame beside it";
  EXPECT_EQ(Rows[3], Margin + Frame + std::string(50, ' ') + Frame + Margin);
  EXPECT_FALSE(HasBlockCharacters(First));
  size_t Text = First.find("MERIDOX WORKBENCH");
  ASSERT_NE(Text, std::string::npos);
  std::string Selection = First.substr(First.rfind("\x1b[", Text));
  EXPECT_EQ(Selection.substr(0, Selection.find('m') + 1), "\x1b[1m") << "bold, in the colours of the spaces before";

  DrawTitle();
  EXPECT_EQ(Shown(Screen), "") << "drawn again the same: nothing to write";

  // One pixel more in the 'M' (columns 17-18): no longer a doubled glyph, it
  // falls back to block characters, and the text that is left stays centred
  // over its own cells.
  DisplayStore(static_cast<uint16_t>((2 * 16 + 1) * BytesPerLine + 17), 0x40);
  Rows = ShownRows(Shown(Screen));
  EXPECT_TRUE(HasBlockCharacters(Rows[2] + Rows[3]));
  EXPECT_EQ(Rows[2].find("MERIDOX"), std::string::npos);
  EXPECT_NE(Rows[2].find("ERIDOX WORKBENCH V 8.1"), std::string::npos) << Rows[2];

  // The title cleared away: blanks where its text was.
  ClearWindow(0, 15, 2, 64, 3);
  Rows = ShownRows(Shown(Screen));
  EXPECT_EQ(Rows[2].find_first_not_of(' '), std::string::npos) << Rows[2];
}

// The key wait's underline cursor, as it draws it over the cell.
void DrawUnderlineCursor(int Column, int Row) {
  StoreLine(Column, Row, 13, 0xFF);
  StoreLine(Column, Row, 14, 0xFF);
}

// The program begins to wait for a key with its cursor on (Column, Row), as
// its key wait does: the text position parked there, then a test for a key.
void WaitAt(int Column, int Row) {
  BiosSetCursor(static_cast<uint8_t>(Column), static_cast<uint8_t>(Row));
  ASSERT_FALSE(BiosKeyWaiting());
}

// A key comes and the program takes it: its wait has ended.
void TakeKey() {
  KeyboardPush(0x1C0D);
  ASSERT_TRUE(BiosKeyWaiting());
  BiosReadKey();
}

// Where the terminal can shape its cursor, the program's blinking cursor is
// the terminal's: it stands on the key wait's cell from the moment the wait
// begins, before the program first draws it, is shaped as the program draws
// it, and its blinks write nothing; other changes come back to it with
// DECRC; it goes as the wait ends, whatever the cell shows.
TEST(TerminalScreenTest, TheProgramsCursorIsTheTerminalsOwn) {
  UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  DrawGlyphs(44, 21, MakeText<2>("15"));
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.UseTerminalCursor(true);
  Screen.SetSize(80, 30);
  Shown(Screen);

  WaitAt(44, 21);
  EXPECT_EQ(Shown(Screen),
            "\x1b[3 q\x1b[22;45H\x1b"
            "7\x1b[?25h")
      << "at once on the wait's cell, a blinking underline, its glyph left as it is";
  DrawUnderlineCursor(44, 21);
  EXPECT_EQ(Shown(Screen), "") << "the program draws its cursor: nothing to write";
  DrawGlyphs(44, 21, MakeText<1>("1"));
  EXPECT_EQ(Shown(Screen), "") << "the cursor blinks off";
  DrawUnderlineCursor(44, 21);
  EXPECT_EQ(Shown(Screen), "") << "and on again";

  DrawGlyphs(78, 29, MakeText<1>("7"));  // the clock's last digit
  EXPECT_EQ(Shown(Screen),
            "\x1b[30;79H7\x1b"
            "8")
      << "back to the cursor in two bytes";
  EXPECT_FALSE(Screen.WroteMuch());

  // A key, and the wait on the next cell in insert mode: the cursor moves
  // there at once, and is a block once the program draws it so; the cell
  // under it is shown as it was.
  DrawGlyphs(44, 21, MakeText<1>("1"));
  TakeKey();
  WaitAt(45, 21);
  EXPECT_EQ(Shown(Screen),
            "\x1b[22;46H\x1b"
            "7");
  DrawGlyphs(45, 21, MakeText<1>("█"));
  EXPECT_EQ(Shown(Screen), "\x1b[1 q");
  DrawGlyphs(45, 21, MakeText<1>("5"));
  EXPECT_EQ(Shown(Screen), "");

  // The cell changes while the wait goes on: it is written, the cursor stays.
  DrawGlyphs(45, 21, MakeText<1>(" "));
  EXPECT_EQ(Shown(Screen),
            "\x1b[22;46H \x1b"
            "8");

  // The wait ends: the cursor goes at once, however the cell looks.
  TakeKey();
  EXPECT_EQ(Shown(Screen), "\x1b[?25l");
  // A screen drawn over it with a blank like the cell's, and a wait with the
  // cursor parked off the grid (the help viewer's): no cursor comes back.
  ClearWindow(0, 1, 1, 77, 27);
  WaitAt(0, 32);
  EXPECT_EQ(Shown(Screen).find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(Shown(Screen), "");

  // A terminal that cannot shape its cursor is shown the cursor as drawn.
  DrawGlyphs(44, 21, MakeText<1>("1"));
  TakeKey();
  WaitAt(44, 21);
  TerminalScreen Plain(ColourDepth::Direct);
  Plain.SetSize(80, 30);
  Shown(Plain);
  DrawUnderlineCursor(44, 21);
  EXPECT_EQ(Shown(Plain), "\x1b[22;45H\x1b[4m1");
}

// The terminal's cursor, where it stands for the program's, is hidden under
// the notice of a terminal too small, and shown again with the grid.
TEST(TerminalScreenTest, TheNoticeHidesTheTerminalsCursor) {
  UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  DrawGlyphs(44, 21, MakeText<2>("15"));
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.UseTerminalCursor(true);
  Screen.SetSize(80, 30);
  Shown(Screen);
  WaitAt(44, 21);
  ASSERT_EQ(Count(Shown(Screen), "\x1b[?25h"), 1);
  Screen.SetSize(79, 30);
  std::string Notice = Shown(Screen);
  EXPECT_EQ(Notice.rfind("\x1b[?25l\x1b[0m\x1b[2J", 0), 0u) << Notice;
  Screen.SetSize(80, 30);
  EXPECT_EQ(Count(Shown(Screen), "\x1b[?25h"), 1);
}

TEST(TerminalScreenTest, TheGridIsCentredAndASmallTerminalGetsANotice) {
  UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  BiosSetBorder(0x01);
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.SetSize(100, 41);
  std::string Centred = Shown(Screen);
  EXPECT_EQ(Centred.rfind("\x1b[0;38;2;0;0;0;48;2;0;0;170m\x1b[2J", 0), 0u) << "margins in the border colour";
  EXPECT_NE(Centred.find("\x1b[6;11H"), std::string::npos) << "cell (0, 0) at row 6, column 11";
  EXPECT_EQ(Centred.find("\x1b[1;1H"), std::string::npos);

  Screen.SetSize(79, 30);
  std::string Notice = Shown(Screen);
  EXPECT_EQ(Notice,
            "\x1b[0m\x1b[2J\x1b[1;1HMERIDOX needs at least 80 x 30 cells; this terminal has 79 x 30. Please make "
            "it\x1b[2;1Hlarger (for example xterm -geometry 80x30), or run meridox --window where a\x1b[3;1Hdisplay "
            "is reachable, or meridox --calc for one answer. With 80 columns and 12\x1b[4;1Hrows or more it shows "
            "part of the screen at a time.\x1b[5;1HAlt-X or Ctrl-C ends MERIDOX.");
  EXPECT_TRUE(Screen.TooSmall(Display));
  EXPECT_EQ(Shown(Screen), "") << "the notice is written once";
  Screen.SetSize(20, 29);
  EXPECT_EQ(Shown(Screen),
            "\x1b[0m\x1b[2J\x1b[1;1HMERIDOX needs at\x1b[2;1Hleast 80 x 30 cells;\x1b[3;1Hthis terminal "
            "has\x1b[4;1H20 x 29. Please make\x1b[5;1Hit larger (for\x1b[6;1Hexample xterm\x1b[7;1H-geometry 80x30), "
            "or\x1b[8;1Hrun meridox --window\x1b[9;1Hwhere a display is\x1b[10;1Hreachable, or\x1b[11;1Hmeridox "
            "--calc for\x1b[12;1Hone answer. With 80\x1b[13;1Hcolumns and 12 rows\x1b[14;1Hor more it "
            "shows\x1b[15;1Hpart of the screen\x1b[16;1Hat a time.\x1b[17;1HAlt-X or Ctrl-C ends\x1b[18;1HMERIDOX.")
      << "wrapped to a narrow terminal, an example broken only where it does not fit on a line";
  Screen.SetSize(30, 4);
  EXPECT_EQ(Shown(Screen),
            "\x1b[0m\x1b[2J\x1b[1;1HMERIDOX needs at least 80 x 30\x1b[2;1Hcells; this terminal has\x1b[3;1H30 x "
            "4. Please make it larger\x1b[4;1HAlt-X or Ctrl-C ends MERIDOX.")
      << "how to leave shows where the rest does not fit";
  Screen.SetSize(80, 11);
  EXPECT_NE(Shown(Screen).find("80 x 30 cells; this terminal has 80 x 11"), std::string::npos)
      << "fewer than 12 rows: the notice";
  Screen.SetSize(80, 30);
  EXPECT_FALSE(Screen.TooSmall(Display));
  std::string Again = Shown(Screen);
  EXPECT_EQ(Count(Again, "\x1b[2J"), 1) << "large enough again: everything is drawn";
  EXPECT_EQ(Count(Again, " "), 80 * 30);

  // Text mode has 25 rows, which fit where 30 do not.
  BiosSetMode(0x03);
  Screen.SetSize(80, 25);
  EXPECT_EQ(Shown(Screen).find("at least"), std::string::npos);
}

// A terminal of 80 x 12 shows 12 of the main screen's rows: those of the
// menu's box around the bar, as far as it must move from the top; the wheel
// and the view key move it by hand within the screen's 30 rows, and the
// mouse is reported while rows are hidden, no longer once all show.
TEST(TerminalScreenTest, AViewOfFewerRowsFollowsTheBarAndScrollsByHand) {
  UseTestHost();
  HighlightedItem = 6;
  DrawMainScreen();
  TerminalScreen Screen(ColourDepth::Direct);
  Screen.SetSize(80, 12);
  EXPECT_FALSE(Screen.TooSmall(Display));
  EXPECT_TRUE(Screen.ShowsView(Display));
  std::string Out = Shown(Screen);
  EXPECT_NE(Out.find(MouseReportingSequence(true)), std::string::npos);
  std::vector<std::string> Rows = ShownRows(Out);
  EXPECT_NE(Rows[1].find("Free software"), std::string::npos) << "grid row 6 on the second: rows 5-16 show";
  EXPECT_NE(Rows[9].find("(6) VSWR"), std::string::npos) << Rows[9];
  EXPECT_NE(Rows[11].find("\u255A"), std::string::npos) << "the box's bottom on the last row";
  EXPECT_EQ(Shown(Screen), "") << "nothing changed, the view stays";
  struct Step {
    int Wheel;     // notches of three rows, or 0 for the view key
    int FirstRow;  // the grid's row on the terminal's first
  } Steps[] = {{1, 8}, {3, 17}, {1, 18}, {-10, 0}, {0, 6}, {0, 12}, {0, 18}, {0, 0}};
  for (const Step& Each : Steps) {
    if (Each.Wheel)
      Screen.ScrollView(3 * Each.Wheel);
    else
      Screen.PageView();
    Rows = ShownRows(Shown(Screen));
    // The screen's own rows as text; the title's rows, which the terminal
    // writes as text where the screen has none, left out.
    std::string Text = ScreenText(Display);
    std::vector<std::string> Lines;
    for (size_t From = 0, End; (End = Text.find('\n', From)) != std::string::npos; From = End + 1)
      Lines.push_back(Text.substr(From, End - From));
    SCOPED_TRACE(testing::Message() << "view from row " << Each.FirstRow);
    ASSERT_EQ(Lines.size(), 30u);
    for (int Row = 0; Row < 12; ++Row) {
      const std::string& Line = Lines[static_cast<size_t>(Each.FirstRow + Row)];
      if (Line.find("\uFFFD") == std::string::npos) {
        EXPECT_EQ(Rows[Row], Line) << "terminal row " << Row;
      }
    }
  }
  Screen.SetSize(80, 30);
  EXPECT_NE(Shown(Screen).find(MouseReportingSequence(false)), std::string::npos);
  EXPECT_FALSE(Screen.ShowsView(Display));
  HighlightedItem = 1;
}

}  // namespace

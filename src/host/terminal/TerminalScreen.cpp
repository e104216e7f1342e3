#include "host/terminal/TerminalScreen.h"

#include <algorithm>
#include <cstring>

#include "host/common/ScreenCells.h"
#include "platform/Font.h"

namespace {

constexpr int CursorLines[2] = {13, 14};  // the key wait's underline cursor

int SquaredDistance(uint32_t A, uint32_t B) {
  int Red = static_cast<int>((A >> 16) & 0xFF) - static_cast<int>((B >> 16) & 0xFF);
  int Green = static_cast<int>((A >> 8) & 0xFF) - static_cast<int>((B >> 8) & 0xFF);
  int Blue = static_cast<int>(A & 0xFF) - static_cast<int>(B & 0xFF);
  return Red * Red + Green * Green + Blue * Blue;
}

// The sixteen ANSI colours at the VGA's values, in ANSI order.
const uint32_t AnsiColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,  // 0-7: black .. white
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,  // 8-15: the bright ones
};

// The levels of xterm's 6 x 6 x 6 colour cube.
const int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

uint32_t Xterm256(int Index) {
  if (Index >= 232) {
    uint32_t Grey = static_cast<uint32_t>(8 + 10 * (Index - 232));
    return Grey << 16 | Grey << 8 | Grey;
  }
  int Cube = Index - 16;
  return static_cast<uint32_t>(CubeLevels[Cube / 36]) << 16 | static_cast<uint32_t>(CubeLevels[Cube / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[Cube % 6]);
}

// A block character's shape: which pixels of the 8 x 16 cell are set.
struct BlockShape {
  char32_t Character;
  bool (*Set)(int Line, int X, int Parameter);
  int Parameter;
};

bool QuadrantSet(int Line, int X, int Quadrants) { return Quadrants & (1 << ((Line >= 8 ? 2 : 0) + (X >= 4 ? 1 : 0))); }

// Space, the quadrants and the halves, indexed by their quadrant bits (1
// upper left, 2 upper right, 4 lower left, 8 lower right). Finer blocks (eighths) come closer in
// pixels but make the title's letters ragged, so they are left out.
const BlockShape BlockShapes[] = {
    {U' ', QuadrantSet, 0},       {U'\u2598', QuadrantSet, 1},  {U'\u259D', QuadrantSet, 2},
    {U'\u2580', QuadrantSet, 3},  {U'\u2596', QuadrantSet, 4},  {U'\u258C', QuadrantSet, 5},
    {U'\u259E', QuadrantSet, 6},  {U'\u259B', QuadrantSet, 7},  {U'\u2597', QuadrantSet, 8},
    {U'\u259A', QuadrantSet, 9},  {U'\u2590', QuadrantSet, 10}, {U'\u259C', QuadrantSet, 11},
    {U'\u2584', QuadrantSet, 12}, {U'\u2599', QuadrantSet, 13}, {U'\u259F', QuadrantSet, 14},
    {U'\u2588', QuadrantSet, 15},
};

void ReadPixels(const DisplayState& State, int Column, int Row, uint8_t Pixels[16][8]) {
  for (int Line = 0; Line < 16; ++Line)
    for (int X = 0; X < 8; ++X) Pixels[Line][X] = DisplayPixel(State, Column * 8 + X, Row * 16 + Line);
}

// The first glyph of the font that matches Pixels in two colours on every
// line but the cursor's: its code, with the colours; -1 when none does.
int MatchBesideCursor(const uint8_t Pixels[16][8], uint8_t* Foreground, uint8_t* Background) {
  int Count[16] = {};
  for (int Line = 0; Line < 16; ++Line)
    if (Line != CursorLines[0] && Line != CursorLines[1])
      for (int X = 0; X < 8; ++X) ++Count[Pixels[Line][X]];
  for (int Candidate = 0; Candidate < 16; ++Candidate) {
    if (Count[Candidate] == 0) continue;
    uint8_t Lines[16] = {};
    int Other = -1;
    bool TwoColours = true;
    for (int Line = 0; Line < 16; ++Line)
      for (int X = 0; X < 8; ++X) {
        uint8_t Colour = Pixels[Line][X];
        if (Line == CursorLines[0] || Line == CursorLines[1] || Colour == Candidate) continue;
        if (Other >= 0 && Colour != Other) TwoColours = false;
        Other = Colour;
        Lines[Line] |= static_cast<uint8_t>(0x80 >> X);
      }
    if (!TwoColours) continue;
    for (int Code = 0; Code < 256; ++Code) {
      const uint8_t* Glyph = &BiosFontData[16 * Code];
      bool Same = true;
      for (int Line = 0; Line < 16 && Same; ++Line)
        if (Line != CursorLines[0] && Line != CursorLines[1] && Glyph[Line] != Lines[Line]) Same = false;
      if (Same) {
        *Background = static_cast<uint8_t>(Candidate);
        *Foreground = static_cast<uint8_t>(Other >= 0 ? Other : Candidate);
        return Code;
      }
    }
  }
  return -1;
}

}  // namespace

ColourDepth ChooseColourDepth(int Option, const std::string& ColourTerm, const std::string& Term, bool TerminfoRgb,
                              int TerminfoColours) {
  if (Option == 24) return ColourDepth::Direct;
  if (Option == 256) return ColourDepth::Indexed;
  if (Option == 16) return ColourDepth::Basic;
  if (ColourTerm == "truecolor" || ColourTerm == "24bit" || TerminfoRgb) return ColourDepth::Direct;
  if (TerminfoColours >= 256) return ColourDepth::Indexed;
  if (TerminfoColours < 0 && Term.find("256color") != std::string::npos) return ColourDepth::Indexed;
  return ColourDepth::Basic;
}

int Nearest256(uint32_t Rgb) {
  int Best = 16, BestDistance = SquaredDistance(Rgb, Xterm256(16));
  for (int Index = 17; Index < 256; ++Index) {
    int Distance = SquaredDistance(Rgb, Xterm256(Index));
    if (Distance < BestDistance) {
      Best = Index;
      BestDistance = Distance;
    }
  }
  return Best;
}

int Nearest16(uint32_t Rgb) {
  int Best = 0, BestDistance = SquaredDistance(Rgb, AnsiColours[0]);
  for (int Index = 1; Index < 16; ++Index) {
    int Distance = SquaredDistance(Rgb, AnsiColours[Index]);
    if (Distance < BestDistance) {
      Best = Index;
      BestDistance = Distance;
    }
  }
  return Best;
}

uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth) {
  switch (Depth) {
    case ColourDepth::Direct:
      return Rgb & 0xFFFFFF;
    case ColourDepth::Indexed:
      return static_cast<uint32_t>(Nearest256(Rgb));
    case ColourDepth::Basic:
      return static_cast<uint32_t>(Nearest16(Rgb));
  }
  return 0;
}

std::string ColourParameters(uint32_t Reduced, ColourDepth Depth, bool Background) {
  switch (Depth) {
    case ColourDepth::Direct:
      return std::string(Background ? "48;2;" : "38;2;") + std::to_string((Reduced >> 16) & 0xFF) + ';' +
             std::to_string((Reduced >> 8) & 0xFF) + ';' + std::to_string(Reduced & 0xFF);
    case ColourDepth::Indexed:
      return std::string(Background ? "48;5;" : "38;5;") + std::to_string(Reduced);
    case ColourDepth::Basic:
      return std::to_string((Background ? 40 : 30) + (Reduced < 8 ? Reduced : Reduced - 8 + 60));
  }
  return "";
}

BlockChoice ClosestBlock(const uint8_t Pixels[16][8], const uint32_t Rgb[16]) {
  int Count[16] = {};
  for (int Line = 0; Line < 16; ++Line)
    for (int X = 0; X < 8; ++X) ++Count[Pixels[Line][X] & 15];
  int First = 0, Second = -1;
  for (int i = 1; i < 16; ++i)
    if (Count[i] > Count[First]) First = i;
  for (int i = 0; i < 16; ++i)
    if (i != First && Count[i] > 0 && (Second < 0 || Count[i] > Count[Second])) Second = i;
  if (Second < 0) Second = First;
  // Each pixel's cost when drawn in either colour.
  int Cost[16][8][2];
  for (int Line = 0; Line < 16; ++Line)
    for (int X = 0; X < 8; ++X) {
      uint32_t Colour = Rgb[Pixels[Line][X] & 15];
      Cost[Line][X][0] = SquaredDistance(Colour, Rgb[First]);
      Cost[Line][X][1] = SquaredDistance(Colour, Rgb[Second]);
    }
  // Ties go to the shape with more of the less common colour, so that strokes
  // covering half a quadrant stay visible.
  BlockChoice Best = {U' ', static_cast<uint8_t>(First), static_cast<uint8_t>(First)};
  long BestError = -1;
  int BestInk = -1;
  for (const BlockShape& Shape : BlockShapes) {
    // Error with the set part in the second colour, and in the first.
    long Error[2] = {0, 0};
    int SetCount = 0;
    for (int Line = 0; Line < 16; ++Line)
      for (int X = 0; X < 8; ++X) {
        bool Set = Shape.Set(Line, X, Shape.Parameter);
        SetCount += Set;
        Error[0] += Cost[Line][X][Set ? 1 : 0];
        Error[1] += Cost[Line][X][Set ? 0 : 1];
      }
    for (int Swap = 0; Swap < 2; ++Swap) {
      int Ink = Swap ? 128 - SetCount : SetCount;
      if (BestError < 0 || Error[Swap] < BestError || (Error[Swap] == BestError && Ink > BestInk)) {
        BestError = Error[Swap];
        BestInk = Ink;
        uint8_t Set = static_cast<uint8_t>(Swap ? First : Second), Unset = static_cast<uint8_t>(Swap ? Second : First);
        Best = {Shape.Character, Set, Unset};
      }
    }
  }
  // Equal pictures come in one form: the set part in the less common colour.
  int Index = 0;
  while (BlockShapes[Index].Character != Best.Character) ++Index;
  if (Best.Foreground != Second && Index != 0)
    Best = {BlockShapes[15 - Index].Character, static_cast<uint8_t>(Second), static_cast<uint8_t>(First)};
  if (Best.Character == U' ') Best.Foreground = Best.Background;
  return Best;
}

TerminalCell TerminalCellAt(const DisplayState& State, int Column, int Row) {
  ScreenCell Cell = ReadScreenCell(State, Column, Row);
  if (Cell.Code >= 0 || State.Mode != GraphicsMode) return {CellUtf8(Cell), Cell.Foreground, Cell.Background, false};
  uint8_t Pixels[16][8];
  ReadPixels(State, Column, Row, Pixels);
  // The underline cursor over a glyph: both cursor lines in one colour.
  bool CursorLinesEven = true;
  for (int Line : CursorLines)
    for (int X = 0; X < 8; ++X) CursorLinesEven = CursorLinesEven && Pixels[Line][X] == Pixels[CursorLines[0]][0];
  uint8_t Foreground = 0, Background = 0;
  int Code = CursorLinesEven ? MatchBesideCursor(Pixels, &Foreground, &Background) : -1;
  if (Code >= 0 && Pixels[CursorLines[0]][0] != Background) {
    ScreenCell Glyph = {Code, Foreground, Background};
    std::string Text = CellUtf8(Glyph);
    // A blank under the cursor: the underline takes the cursor's colour.
    if (Text == " ") Glyph.Foreground = Pixels[CursorLines[0]][0];
    return {Text, Glyph.Foreground, Glyph.Background, true};
  }
  uint32_t Rgb[16];
  for (int i = 0; i < 16; ++i) Rgb[i] = EgaToRgb(State.Palette[i] & 0x3F);
  BlockChoice Block = ClosestBlock(Pixels, Rgb);
  return {Utf8Of(Block.Character), Block.Foreground, Block.Background, false};
}

void TerminalScreen::SetSize(int Columns, int Rows) {
  if (Columns == TerminalColumns && Rows == TerminalRows) return;
  TerminalColumns = Columns;
  TerminalRows = Rows;
  Full = true;
  NoticeShown = false;
}

void TerminalScreen::FindChanges(const DisplayState& State, int Rows, bool Everything) {
  size_t Count = static_cast<size_t>(TextColumns) * Rows;
  Content.resize(Count);
  Changed.assign(Count, Everything);
  constexpr size_t PlaneSpan = static_cast<size_t>(GraphicsHeight) * BytesPerLine;
  bool Graphics = State.Mode == GraphicsMode;
  size_t Size = Graphics ? 4 * PlaneSpan : sizeof State.Cells;
  if (Picture.size() != Size) {
    Picture.assign(Size, 0);
    Changed.assign(Count, true);
  }
  // Compare line by line (a cheap memcmp each), then byte by byte only in
  // the lines that changed: waiting for a key changes a few cells a tick.
  if (Graphics) {
    for (int Plane = 0; Plane < 4; ++Plane) {
      uint8_t* Before = &Picture[Plane * PlaneSpan];
      const uint8_t* Now = State.Planes[Plane];
      if (std::memcmp(Before, Now, PlaneSpan) == 0) continue;
      for (int Line = 0; Line < Rows * TextCellHeight; ++Line) {
        size_t Offset = static_cast<size_t>(Line) * BytesPerLine;
        if (std::memcmp(Before + Offset, Now + Offset, BytesPerLine) == 0) continue;
        for (int Column = 0; Column < TextColumns; ++Column)
          if (Before[Offset + Column] != Now[Offset + Column])
            Changed[static_cast<size_t>(Line / TextCellHeight) * TextColumns + Column] = true;
        std::memcpy(Before + Offset, Now + Offset, BytesPerLine);
      }
    }
  } else {
    uint8_t* Before = Picture.data();
    const uint8_t* Now = &State.Cells[0][0][0];
    for (size_t Cell = 0; Cell < Count; ++Cell)
      if (Before[2 * Cell] != Now[2 * Cell] || Before[2 * Cell + 1] != Now[2 * Cell + 1]) Changed[Cell] = true;
    std::memcpy(Before, Now, Size);
  }
  for (size_t Cell = 0; Cell < Count; ++Cell)
    if (Changed[Cell])
      Content[Cell] = TerminalCellAt(State, static_cast<int>(Cell % TextColumns), static_cast<int>(Cell / TextColumns));
}

void TerminalScreen::Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline) {
  std::string Parameters;
  auto Add = [&Parameters](const std::string& Parameter) {
    if (!Parameters.empty()) Parameters += ';';
    Parameters += Parameter;
  };
  if (!AttributesKnown) Add("0");
  if (!AttributesKnown || Underline != CurrentUnderline) {
    if (Underline)
      Add("4");
    else if (AttributesKnown)
      Add("24");
  }
  if (!AttributesKnown || Foreground != CurrentForeground) Add(ColourParameters(Foreground, Depth, false));
  if (!AttributesKnown || Background != CurrentBackground) Add(ColourParameters(Background, Depth, true));
  if (!Parameters.empty()) *Out += "\x1b[" + Parameters + "m";
  AttributesKnown = true;
  CurrentForeground = Foreground;
  CurrentBackground = Background;
  CurrentUnderline = Underline;
}

std::string TerminalScreen::Update(const DisplayState& State) {
  std::string Out;
  int Rows = ScreenRows(State);
  if (TerminalColumns < TextColumns || TerminalRows < Rows) {
    if (NoticeShown) return Out;
    // Too small: a short notice in the terminal's own colours, its words
    // wrapped to the width there is.
    std::string Notice = "MERIDOX needs at least " + std::to_string(TextColumns) + " x " + std::to_string(Rows) +
                         " cells: please make the terminal larger.";
    Out = "\x1b[0m\x1b[2J";
    std::string Line, Word;
    int Row = 1;
    auto Flush = [&] {
      if (!Line.empty() && Row <= TerminalRows) Out += "\x1b[" + std::to_string(Row++) + ";1H" + Line;
      Line.clear();
    };
    for (size_t At = 0; At <= Notice.size(); ++At) {
      if (At < Notice.size() && Notice[At] != ' ') {
        Word += Notice[At];
        continue;
      }
      if (!Line.empty() && static_cast<int>(Line.size() + 1 + Word.size()) > TerminalColumns) Flush();
      if (!Line.empty()) Line += ' ';
      Line += Word.substr(0, static_cast<size_t>(std::max(TerminalColumns, 1)));
      Word.clear();
    }
    Flush();
    AttributesKnown = false;
    NoticeShown = true;
    Full = true;  // the grid is drawn afresh once the terminal is large enough
    return Out;
  }
  // A new mode, palette or border: every cell is recognised and drawn again.
  bool Everything = Full || State.Mode != LastMode || Rows != GridRows ||
                    std::memcmp(State.Palette, LastPalette, sizeof LastPalette) != 0 || State.Border != LastBorder;
  if (Rows != GridRows || State.Border != LastBorder) Full = true;
  LastMode = State.Mode;
  std::memcpy(LastPalette, State.Palette, sizeof LastPalette);
  LastBorder = State.Border;
  FindChanges(State, Rows, Everything);
  int Left = (TerminalColumns - TextColumns) / 2, Top = (TerminalRows - Rows) / 2;
  if (Full) {
    // Clear the whole terminal in the border colour (the overscan), then
    // draw every cell.
    Cells.assign(static_cast<size_t>(TextColumns) * Rows, Shown());
    GridRows = Rows;
    AttributesKnown = false;
    Select(&Out, 0, ReduceColour(EgaToRgb(State.Border & 0x3F), Depth), false);
    Out += "\x1b[2J";
    Full = false;
    NoticeShown = false;
  }
  uint32_t Colours[16];
  for (int i = 0; i < 16; ++i) Colours[i] = ReduceColour(EgaToRgb(State.Palette[i] & 0x3F), Depth);
  int CursorColumn = -1, CursorRow = -1;  // where the terminal's cursor is, when known
  for (int Row = 0; Row < Rows; ++Row)
    for (int Column = 0; Column < TextColumns; ++Column) {
      size_t Index = static_cast<size_t>(Row) * TextColumns + Column;
      if (!Changed[Index]) continue;
      const TerminalCell& Cell = Content[Index];
      Shown& Before = Cells[Index];
      uint32_t Foreground = Colours[Cell.Foreground & 15], Background = Colours[Cell.Background & 15];
      // A blank shows no foreground: it keeps whichever is selected.
      bool Blank = Cell.Text == " " && !Cell.Underline;
      if (Before.Valid && Before.Text == Cell.Text && Before.Background == Background &&
          Before.Underline == Cell.Underline && (Blank || Before.Foreground == Foreground))
        continue;
      if (Blank && AttributesKnown) Foreground = CurrentForeground;
      if (CursorRow != Row || CursorColumn != Column)
        Out += "\x1b[" + std::to_string(Top + Row + 1) + ";" + std::to_string(Left + Column + 1) + "H";
      Select(&Out, Foreground, Background, Cell.Underline);
      Out += Cell.Text;
      Before = {Cell.Text, Foreground, Background, Cell.Underline, true};
      CursorRow = Row;
      CursorColumn = Column + 1;
    }
  return Out;
}

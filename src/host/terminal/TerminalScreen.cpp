#include "host/terminal/TerminalScreen.h"

#include <algorithm>
#include <cstring>

#include "host/common/ScreenCells.h"
#include "platform/Host.h"

namespace {

constexpr int CursorLines[2] = {13, 14};  // the key wait's underline cursor
constexpr int MaxLetterGap = 6;           // cells between double-size letters of one text: three spaces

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

// The first glyph of the font that matches Pixels in two colours on every
// line but the cursor's: its code, with the colours; -1 when none does.
int MatchBesideCursor(const CellPixels Pixels, uint8_t* Foreground, uint8_t* Background) {
  int Count[16] = {};
  for (int Line = 0; Line < GlyphHeight; ++Line)
    if (Line != CursorLines[0] && Line != CursorLines[1])
      for (int X = 0; X < GlyphWidth; ++X) ++Count[Pixels[Line][X]];
  for (int Candidate = 0; Candidate < 16; ++Candidate) {
    if (Count[Candidate] == 0) continue;
    uint8_t Lines[GlyphHeight] = {};
    int Other = -1;
    bool TwoColours = true;
    for (int Line = 0; Line < GlyphHeight; ++Line)
      for (int X = 0; X < GlyphWidth; ++X) {
        uint8_t Colour = Pixels[Line][X];
        if (Line == CursorLines[0] || Line == CursorLines[1] || Colour == Candidate) continue;
        if (Other >= 0 && Colour != Other) TwoColours = false;
        Other = Colour;
        Lines[Line] |= static_cast<uint8_t>(0x80 >> X);
      }
    if (!TwoColours) continue;
    for (int Code = 0; Code < 256; ++Code) {
      const uint8_t* Glyph = &BiosFontData[GlyphHeight * Code];
      bool Same = true;
      for (int Line = 0; Line < GlyphHeight && Same; ++Line)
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

// The index From..To - 1 whose colour (ColourOf) is nearest to Rgb, the
// first of equals.
template <typename ColourFunction>
int NearestIndex(uint32_t Rgb, int From, int To, ColourFunction ColourOf) {
  int Best = From, BestDistance = SquaredDistance(Rgb, ColourOf(From));
  for (int Index = From + 1; Index < To; ++Index) {
    int Distance = SquaredDistance(Rgb, ColourOf(Index));
    if (Distance < BestDistance) {
      Best = Index;
      BestDistance = Distance;
    }
  }
  return Best;
}

int Nearest256(uint32_t Rgb) { return NearestIndex(Rgb, 16, 256, Xterm256); }

int Nearest16(uint32_t Rgb) {
  return NearestIndex(Rgb, 0, 16, [](int Index) { return AnsiColours[Index]; });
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

BlockChoice ClosestBlock(const CellPixels Pixels, const uint32_t Rgb[16]) {
  int Count[16] = {};
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X) ++Count[Pixels[Line][X] & 15];
  int First = 0, Second = -1;
  for (int i = 1; i < 16; ++i)
    if (Count[i] > Count[First]) First = i;
  for (int i = 0; i < 16; ++i)
    if (i != First && Count[i] > 0 && (Second < 0 || Count[i] > Count[Second])) Second = i;
  if (Second < 0) Second = First;
  // Each pixel's cost when drawn in either colour.
  int Cost[GlyphHeight][GlyphWidth][2];
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X) {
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
    for (int Line = 0; Line < GlyphHeight; ++Line)
      for (int X = 0; X < GlyphWidth; ++X) {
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
  CellPixels Pixels;
  ReadCellPixels(State, Column, Row, Pixels);
  // The underline cursor over a glyph: both cursor lines in one colour.
  bool CursorLinesEven = true;
  for (int Line : CursorLines)
    for (int X = 0; X < GlyphWidth; ++X)
      CursorLinesEven = CursorLinesEven && Pixels[Line][X] == Pixels[CursorLines[0]][0];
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
  DisplayPaletteRgb(State, Rgb);
  BlockChoice Block = ClosestBlock(Pixels, Rgb);
  return {Utf8Encode(Block.Character), Block.Foreground, Block.Background, false, false, true};
}

int DoubleSizeGlyphAt(const DisplayState& State, int Column, int Row, uint8_t* Foreground, uint8_t* Background) {
  if (State.Mode != GraphicsMode || Column < 0 || Row < 0 || Column + 1 >= TextColumns ||
      Row + 1 >= DisplayTextRows(State))
    return -1;
  // The pixels at half size, each doubled pixel checked to be four alike.
  uint8_t Half[GlyphHeight][GlyphWidth];
  int Count[16] = {};
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X) {
      int Left = Column * GlyphWidth + 2 * X, Top = Row * GlyphHeight + 2 * Line;
      uint8_t Colour = DisplayPixel(State, Left, Top);
      if (DisplayPixel(State, Left + 1, Top) != Colour || DisplayPixel(State, Left, Top + 1) != Colour ||
          DisplayPixel(State, Left + 1, Top + 1) != Colour)
        return -1;
      Half[Line][X] = Colour;
      ++Count[Colour];
    }
  int First = -1, Second = -1;
  for (int Colour = 0; Colour < 16; ++Colour) {
    if (Count[Colour] == 0) continue;
    if (First < 0)
      First = Colour;
    else if (Second < 0)
      Second = Colour;
    else
      return -1;  // three colours: no glyph
  }
  if (Second < 0) return -1;  // one colour: a blank, which the cells show as blanks already
  // The letter's ink is the less common colour, as in text; the other way
  // round when only that matches.
  int Ink = Count[First] <= Count[Second] ? First : Second;
  for (int Attempt = 0; Attempt < 2; ++Attempt, Ink = Ink == First ? Second : First) {
    uint8_t Lines[GlyphHeight] = {};
    for (int Line = 0; Line < GlyphHeight; ++Line)
      for (int X = 0; X < GlyphWidth; ++X)
        if (Half[Line][X] == Ink) Lines[Line] |= static_cast<uint8_t>(0x80 >> X);
    int Code = FontMatch(Lines);
    if (Code < 0 || Code == 0 || Code == ' ' || Code == 0xDB || Code == 0xFF) continue;
    *Foreground = static_cast<uint8_t>(Ink);
    *Background = static_cast<uint8_t>(Ink == First ? Second : First);
    return Code;
  }
  return -1;
}

void TerminalScreen::SetSize(int Columns, int Rows) {
  if (Columns == TerminalColumns && Rows == TerminalRows) return;
  TerminalColumns = Columns;
  TerminalRows = Rows;
  Full = true;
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

void TerminalScreen::FindDoubleSize(const DisplayState& State, int Rows) {
  DoubleRows.resize(static_cast<size_t>(Rows), 0);
  auto RowHas = [&](int Row, auto Test) {
    for (int Column = 0; Column < TextColumns; ++Column)
      if (Test(static_cast<size_t>(Row) * TextColumns + Column)) return true;
    return false;
  };
  auto IsChanged = [&](size_t Cell) { return Changed[Cell] != 0; };
  auto IsBlock = [&](size_t Cell) { return Content[Cell].Block; };
  for (int Row = 0; Row + 1 < Rows; ++Row) {
    if (!RowHas(Row, IsChanged) && !RowHas(Row + 1, IsChanged)) {
      if (DoubleRows[Row]) ++Row;  // its text stays as it is
      continue;
    }
    if (!DoubleRows[Row] && !DoubleRows[Row + 1] && !RowHas(Row, IsBlock) && !RowHas(Row + 1, IsBlock)) continue;
    // Both rows as their cells show them by themselves, then the letters.
    for (int R = Row; R <= Row + 1; ++R)
      for (int Column = 0; Column < TextColumns; ++Column) {
        size_t Cell = static_cast<size_t>(R) * TextColumns + Column;
        Content[Cell] = TerminalCellAt(State, Column, R);
        Changed[Cell] = true;
      }
    std::vector<DoubleLetter> Letters = FindLetters(State, Row);
    WriteLetters(Letters, Row);
    DoubleRows[Row] = DoubleRows[Row + 1] = !Letters.empty();
    if (!Letters.empty()) ++Row;
  }
}

std::vector<TerminalScreen::DoubleLetter> TerminalScreen::FindLetters(const DisplayState& State, int Row) const {
  auto At = [Row](int Column, int Below) { return static_cast<size_t>(Row + Below) * TextColumns + Column; };
  std::vector<DoubleLetter> Letters;
  for (int Column = 0; Column + 1 < TextColumns; ++Column) {
    if (!Content[At(Column, 0)].Block && !Content[At(Column, 1)].Block) continue;
    // A letter starts here, or (with its left half a glyph by chance) one cell before.
    for (int Start : {Column, Column - 1}) {
      if (!Letters.empty() && Start < Letters.back().Column + 2) continue;
      DoubleLetter Found = {Start, -1, 0, 0};
      Found.Code = DoubleSizeGlyphAt(State, Start, Row, &Found.Foreground, &Found.Background);
      if (Found.Code < 0) continue;
      Letters.push_back(Found);
      Column = Start + 1;
      break;
    }
  }
  return Letters;
}

void TerminalScreen::WriteLetters(const std::vector<DoubleLetter>& Letters, int Row) {
  auto At = [Row](int Column, int Below) { return static_cast<size_t>(Row + Below) * TextColumns + Column; };
  auto Blank = [&](int Column, uint8_t Background) {
    for (int Below = 0; Below < 2; ++Below) {
      const TerminalCell& Cell = Content[At(Column, Below)];
      if (Cell.Text != " " || Cell.Underline || Cell.Background != Background) return false;
    }
    return true;
  };
  // Letters in one colour, side by side or apart by blank double cells (the
  // spaces), make one text.
  for (size_t First = 0; First < Letters.size();) {
    const DoubleLetter& Head = Letters[First];
    std::vector<std::string> Text = {CellUtf8({Head.Code, Head.Foreground, Head.Background})};
    size_t Last = First;
    while (Last + 1 < Letters.size()) {
      const DoubleLetter& Next = Letters[Last + 1];
      int Gap = Next.Column - Letters[Last].Column - 2;
      bool Joins = Next.Foreground == Head.Foreground && Next.Background == Head.Background && Gap % 2 == 0 &&
                   Gap <= MaxLetterGap;
      for (int Column = Letters[Last].Column + 2; Joins && Column < Next.Column; ++Column)
        Joins = Blank(Column, Head.Background);
      if (!Joins) break;
      Text.insert(Text.end(), static_cast<size_t>(Gap / 2), " ");
      Text.push_back(CellUtf8({Next.Code, Head.Foreground, Head.Background}));
      ++Last;
    }
    // Over the letters' cells: the text in bold, centred on the upper row.
    int Left = Head.Column, Right = Letters[Last].Column + 1;
    for (int Below = 0; Below < 2; ++Below)
      for (int Column = Left; Column <= Right; ++Column)
        Content[At(Column, Below)] = {" ", Head.Foreground, Head.Background, false};
    int Column = Left + (Right - Left + 1 - static_cast<int>(Text.size())) / 2;
    for (const std::string& Character : Text)
      Content[At(Column++, 0)] = {Character, Head.Foreground, Head.Background, false, true};
    First = Last + 1;
  }
}

namespace {

// Whether two cells look the same on the terminal: a blank shows no foreground.
bool SameLook(const TerminalCell& A, const TerminalCell& B) {
  bool Blank = A.Text == " " && !A.Underline;
  return A.Text == B.Text && A.Background == B.Background && A.Underline == B.Underline && A.Bold == B.Bold &&
         (Blank || A.Foreground == B.Foreground);
}

constexpr uint8_t CursorColour = 15;  // the key wait draws its cursor in white
constexpr int BridgedCells = 3;       // at most this many cells rewritten rather than a move (6 bytes or more)

}  // namespace

void TerminalScreen::FollowCursor(const DisplayState& State, int Rows) {
  if (!TerminalCursor || State.Mode != GraphicsMode) {
    CursorAt = -1;
    return;
  }
  int Count = TextColumns * Rows, Found = -1;
  CursorShape FoundShape = CursorShape::None;
  for (int Cell = 0; Cell < Count; ++Cell) {
    if (!Changed[Cell]) continue;
    const TerminalCell& Now = Content[Cell];
    if (Now.Underline) {
      Found = Cell, FoundShape = CursorShape::Underline;
    } else if (Now.Text == " " && !Now.Block && Now.Background == CursorColour && Now.Foreground == CursorColour) {
      Found = Cell, FoundShape = CursorShape::Block;  // the insert cursor: the whole cell white
    }
  }
  if (Found >= 0) {
    if (Found != CursorAt) SteadyKnown = false;
    CursorAt = Found;
    Shape = FoundShape;
    if (Shape == CursorShape::Underline) {
      // The glyph under the underline is known.
      Steady = Content[Found];
      Steady.Underline = false;
      SteadyKnown = true;
    }
    // Under a block the cell is as it was shown, until the cursor's next
    // blink shows it.
    if (SteadyKnown)
      Content[Found] = Steady;
    else
      Changed[Found] = false;
  } else if (CursorAt >= 0 && CursorAt < Count && Changed[CursorAt]) {
    // The cursor is off: blinking, when the cell shows what it showed under
    // the cursor; gone, when it shows something else.
    if (!SteadyKnown) {
      Steady = Content[CursorAt];
      SteadyKnown = true;
    } else if (!SameLook(Content[CursorAt], Steady)) {
      CursorAt = -1;
    }
  } else if (CursorAt >= Count) {
    CursorAt = -1;
  }
}

void TerminalScreen::PlaceCursor(std::string* Out, int Left, int Top, bool Wrote) {
  if (!TerminalCursor) return;
  if (CursorAt < 0) {
    if (CursorVisible) *Out += "\x1b[?25l";
    CursorVisible = false;
    return;
  }
  if (Shape != ShapeSent) {
    *Out += Shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";  // blinking block, blinking underline
    ShapeSent = Shape;
  }
  if (Wrote || !CursorVisible || SavedAt != CursorAt) {
    if (SavedAt == CursorAt && !Selected) {
      // Back where DECSC left it, in the attributes it saved, which are the
      // ones in use: 2 bytes where a position takes 8.
      *Out +=
          "\x1b"
          "8";
      AttributesKnown = SavedKnown;
      CurrentForeground = SavedForeground, CurrentBackground = SavedBackground;
      CurrentUnderline = SavedUnderline, CurrentBold = SavedBold;
    } else {
      *Out += "\x1b[" + std::to_string(Top + CursorAt / TextColumns + 1) + ";" +
              std::to_string(Left + CursorAt % TextColumns + 1) +
              "H\x1b"
              "7";
      SavedAt = CursorAt;
      SavedKnown = AttributesKnown;
      SavedForeground = CurrentForeground, SavedBackground = CurrentBackground;
      SavedUnderline = CurrentUnderline, SavedBold = CurrentBold;
    }
  }
  if (!CursorVisible) *Out += "\x1b[?25h";
  CursorVisible = true;
}

void TerminalScreen::Select(std::string* Out, uint32_t Foreground, uint32_t Background, bool Underline, bool Bold) {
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

bool TerminalScreen::TooSmall(const DisplayState& State) const {
  return TerminalColumns < TextColumns || TerminalRows < DisplayTextRows(State);
}

std::string TerminalScreen::Update(const DisplayState& State, const DisplayChanges& Changes) {
  std::string Out;
  int Rows = DisplayTextRows(State);
  Runs = CellsOut = 0;
  Selected = false;
  if (TooSmall(State)) {
    if (NoticeShown) return Out;
    if (CursorVisible) Out += "\x1b[?25l";
    CursorVisible = false;
    SavedAt = -1;
    // Too small: a short notice in the terminal's own colours, its words
    // wrapped to the width there is, a size never broken ('~' stands for
    // its blanks) and how to leave on a line of its own.
    auto Size = [](int Columns, int Lines) { return std::to_string(Columns) + "~x~" + std::to_string(Lines); };
    std::string Notice = "MERIDOX needs at least " + Size(TextColumns, Rows) + " cells; this terminal has " +
                         Size(TerminalColumns, TerminalRows) +
                         ". Please make it larger.\nAlt-X or Ctrl-C ends MERIDOX.";
    Out = "\x1b[0m\x1b[2J";
    std::string Line, Word;
    int Row = 1;
    auto Flush = [&] {
      std::replace(Line.begin(), Line.end(), '~', ' ');
      if (!Line.empty() && Row <= TerminalRows) Out += "\x1b[" + std::to_string(Row++) + ";1H" + Line;
      Line.clear();
    };
    for (size_t At = 0; At <= Notice.size(); ++At) {
      if (At < Notice.size() && Notice[At] != ' ' && Notice[At] != '\n') {
        Word += Notice[At];
        continue;
      }
      if (!Line.empty() && static_cast<int>(Line.size() + 1 + Word.size()) > TerminalColumns) Flush();
      if (!Line.empty()) Line += ' ';
      Line += Word.substr(0, static_cast<size_t>(std::max(TerminalColumns, 1)));
      Word.clear();
      if (At < Notice.size() && Notice[At] == '\n') Flush();
    }
    Flush();
    AttributesKnown = false;
    NoticeShown = true;
    Full = true;  // the grid is drawn afresh once the terminal is large enough
    return Out;
  }
  // A new mode, palette or border: every cell is recognised and drawn again.
  bool Everything = Full || Changes.Everything || Rows != GridRows;
  if (Rows != GridRows || State.Border != LastBorder) Full = true;
  LastBorder = State.Border;
  FindChanges(State, Changes, Rows, Everything);
  FindDoubleSize(State, Rows);
  FollowCursor(State, Rows);
  int Left = (TerminalColumns - TextColumns) / 2, Top = (TerminalRows - Rows) / 2;
  if (Full) {
    SavedAt = -1;  // the grid may stand elsewhere now
    // Clear the whole terminal in the border colour (the overscan), then
    // draw every cell.
    Cells.assign(static_cast<size_t>(TextColumns) * Rows, Shown());
    GridRows = Rows;
    AttributesKnown = false;
    Select(&Out, 0, ReduceColour(EgaToRgb(State.Border & 0x3F), Depth), false, false);
    Out += "\x1b[2J";
    Full = false;
    NoticeShown = false;
  }
  uint32_t Colours[16];
  DisplayPaletteRgb(State, Colours);
  for (uint32_t& Colour : Colours) Colour = ReduceColour(Colour, Depth);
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
          Before.Underline == Cell.Underline &&
          (Blank || (Before.Foreground == Foreground && Before.Bold == Cell.Bold)))
        continue;
      bool Bold = Cell.Bold;
      if (Blank && AttributesKnown) Foreground = CurrentForeground, Bold = CurrentBold;
      if (CursorRow != Row || CursorColumn != Column) {
        // A few cells between the last one written and this one are written
        // again as they are, where that is shorter than a move (the clock's
        // colons): one run of cells, not two.
        bool Bridge = CursorRow == Row && Column > CursorColumn && Column - CursorColumn <= BridgedCells;
        std::string Between;
        for (int Skipped = CursorColumn; Bridge && Skipped < Column; ++Skipped) {
          const Shown& Gap = Cells[static_cast<size_t>(Row) * TextColumns + Skipped];
          bool GapBlank = Gap.Text == " " && !Gap.Underline;
          Bridge = Gap.Valid && AttributesKnown && Gap.Background == CurrentBackground &&
                   Gap.Underline == CurrentUnderline &&
                   (GapBlank || (Gap.Foreground == CurrentForeground && Gap.Bold == CurrentBold));
          Between += Gap.Text;
        }
        if (Bridge) {
          Out += Between;
          CellsOut += Column - CursorColumn;
        } else {
          Out += "\x1b[" + std::to_string(Top + Row + 1) + ";" + std::to_string(Left + Column + 1) + "H";
          ++Runs;
        }
      }
      Select(&Out, Foreground, Background, Cell.Underline, Bold);
      Out += Cell.Text;
      Before = {Cell.Text, Foreground, Background, Cell.Underline, Bold, true};
      CursorRow = Row;
      CursorColumn = Column + 1;
      ++CellsOut;
    }
  PlaceCursor(&Out, Left, Top, !Out.empty());
  return Out;
}

#include "host/terminal/DoubleSizeLetters.h"

#include <string>
#include <vector>

#include "host/common/ScreenCells.h"
#include "host/terminal/TerminalScreen.h"

namespace {

constexpr int MaxLetterGap = 6;  // cells between double-size letters of one text: three spaces

// The two colours that Count (pixels of each colour index) has, the lower
// index First; false for one colour or more than two.
bool TwoColours(const int Count[16], int* First, int* Second) {
  *First = *Second = -1;
  for (int Colour = 0; Colour < 16; ++Colour) {
    if (Count[Colour] == 0) continue;
    if (*First < 0)
      *First = Colour;
    else if (*Second < 0)
      *Second = Colour;
    else
      return false;  // three colours: no glyph
  }
  return *Second >= 0;  // one colour: a blank, which the cells show as blanks already
}

}  // namespace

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
  int First, Second;
  if (!TwoColours(Count, &First, &Second)) return -1;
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

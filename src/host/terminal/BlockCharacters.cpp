#include "host/terminal/BlockCharacters.h"

#include "host/terminal/TerminalColours.h"

namespace {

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

// The cell's most common colour index (First) and its next most common
// (Second; First again in a cell of one colour).
void TwoMostCommon(const CellPixels Pixels, int* First, int* Second) {
  int Count[16] = {};
  for (int Line = 0; Line < GlyphHeight; ++Line)
    for (int X = 0; X < GlyphWidth; ++X) ++Count[Pixels[Line][X] & 15];
  *First = 0;
  *Second = -1;
  for (int i = 1; i < 16; ++i)
    if (Count[i] > Count[*First]) *First = i;
  for (int i = 0; i < 16; ++i)
    if (i != *First && Count[i] > 0 && (*Second < 0 || Count[i] > Count[*Second])) *Second = i;
  if (*Second < 0) *Second = *First;
}

}  // namespace

BlockChoice ClosestBlock(const CellPixels Pixels, const uint32_t Rgb[16]) {
  int First, Second;
  TwoMostCommon(Pixels, &First, &Second);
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

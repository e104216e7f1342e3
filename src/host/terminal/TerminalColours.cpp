/*
 * Turns a 24-bit colour into what a terminal can select, in two steps that must be given the same
 * depth: ReduceColour yields an RGB value, a palette index or an ANSI number, and ColourParameters
 * writes it as SGR text. ChooseColourDepth settles that depth from the option and what the
 * terminal claims. Indexed colours go by squared RGB distance; ANSI ones go by hue first, with
 * distance deciding only greys and brightness.
 */
#include "host/terminal/TerminalColours.h"

#include <algorithm>

namespace {

// The sixteen ANSI colours at the VGA's values, in ANSI order.
const uint32_t AnsiColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,  // 0-7: black .. white
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,  // 8-15: the bright ones
};

// The levels of xterm's 6 x 6 x 6 colour cube.
const int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Takes 16 to 255 only, as a lower index would make Cube negative. 208 gives Cube 192, so levels
// 5, 2 and 0: 0xFF8700.
uint32_t Xterm256(int Index) {
  if (Index >= 232) {
    uint32_t Grey = static_cast<uint32_t>(8 + 10 * (Index - 232));
    return Grey << 16 | Grey << 8 | Grey;
  }
  int Cube = Index - 16;
  return static_cast<uint32_t>(CubeLevels[Cube / 36]) << 16 | static_cast<uint32_t>(CubeLevels[Cube / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[Cube % 6]);
}

// The index From..To - 1 whose colour (ColourOf) is nearest to Rgb, the
// first of equals.
template <typename ColourFunction>
int NearestIndex(uint32_t Rgb, int From, int To, ColourFunction ColourOf) {
  int Best = From, BestDistance = SquaredDistance(Rgb, ColourOf(From));
  for (int Index = From + 1; Index < To; ++Index) {
    int Distance = SquaredDistance(Rgb, ColourOf(Index));
    // Strictly less keeps the earlier index on a tie: 0x040404 is 48 from both 16 (black) and 232
    // (0x080808), and 16 wins.
    if (Distance < BestDistance) {
      Best = Index;
      BestDistance = Distance;
    }
  }
  return Best;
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
  // An entry with 16 to 255 colours, such as 88, falls through to Basic, as does a missing entry
  // whose Term does not name 256color.
  if (TerminfoColours >= 0 && TerminfoColours < 16) return ColourDepth::Eight;
  return ColourDepth::Basic;
}

int SquaredDistance(uint32_t A, uint32_t B) {
  // Signed before subtracting, since unsigned channels would wrap; the largest sum, 3 * 255 * 255
  // = 195075, fits an int.
  int Red = static_cast<int>((A >> 16) & 0xFF) - static_cast<int>((B >> 16) & 0xFF);
  int Green = static_cast<int>((A >> 8) & 0xFF) - static_cast<int>((B >> 8) & 0xFF);
  int Blue = static_cast<int>(A & 0xFF) - static_cast<int>(B & 0xFF);
  return Red * Red + Green * Green + Blue * Blue;
}

int Nearest256(uint32_t Rgb) { return NearestIndex(Rgb, 16, 256, Xterm256); }

int Nearest16(uint32_t Rgb) {
  return NearestIndex(Rgb, 0, 16, [](int Index) { return AnsiColours[Index]; });
}

int AnsiOfHue(uint32_t Rgb, bool Sixteen) {
  int Red = static_cast<int>((Rgb >> 16) & 0xFF), Green = static_cast<int>((Rgb >> 8) & 0xFF),
      Blue = static_cast<int>(Rgb & 0xFF);
  int Most = std::max({Red, Green, Blue}), Least = std::min({Red, Green, Blue});
  // A grey has no hue, and its Span of 0 would be a divisor below. 0x555555 is equally far from 0
  // and 7, so with eight colours it becomes 0.
  if (Most == Least) {
    if (Sixteen) return Nearest16(Rgb);
    return SquaredDistance(Rgb, AnsiColours[7]) < SquaredDistance(Rgb, AnsiColours[0]) ? 7 : 0;
  }
  // The hue in twelfths of a turn times Span (the channels' range), so that
  // it stays whole: red 0, yellow 2 Span, green 4 Span, cyan 6 Span, blue
  // 8 Span, magenta 10 Span.
  int Span = Most - Least, Hue;
  if (Most == Red)
    Hue = (Green - Blue) * 2;
  else if (Most == Green)
    Hue = 4 * Span + (Blue - Red) * 2;
  else
    Hue = 8 * Span + (Red - Green) * 2;
  // Only a red leaning to blue is negative: 0xFF00AA has Span 255 and Hue -340, which becomes 2720
  // and gives Sixth 5, magenta.
  if (Hue < 0) Hue += 12 * Span;
  // The sixth of the turn, rounded half up.
  int Sixth = (Hue + Span) / (2 * Span) % 6;
  static const int AnsiOfSixth[6] = {1, 3, 2, 6, 4, 5};  // red, yellow, green, cyan, blue, magenta
  // For 0xAA5500, Span and Hue are both 170, so Sixth is 1 and Normal is 3.
  int Normal = AnsiOfSixth[Sixth];
  if (!Sixteen) return Normal;
  return SquaredDistance(Rgb, AnsiColours[Normal + 8]) < SquaredDistance(Rgb, AnsiColours[Normal]) ? Normal + 8
                                                                                                   : Normal;
}

uint32_t ReduceColour(uint32_t Rgb, ColourDepth Depth) {
  switch (Depth) {
    case ColourDepth::Direct:
      return Rgb & 0xFFFFFF;
    case ColourDepth::Indexed:
      return static_cast<uint32_t>(Nearest256(Rgb));
    case ColourDepth::Basic:
    case ColourDepth::Eight:
      return static_cast<uint32_t>(AnsiOfHue(Rgb, Depth == ColourDepth::Basic));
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
    case ColourDepth::Eight:
      // Codes for 8-15 start 60 above those for 0-7: 12 as a background gives 40 + 12 - 8 + 60 =
      // 104.
      return std::to_string((Background ? 40 : 30) + (Reduced < 8 ? Reduced : Reduced - 8 + 60));
  }
  return "";
}

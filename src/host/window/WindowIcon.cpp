#include "host/window/WindowIcon.h"

#include <cstddef>

#include "platform/Display.h"
#include "platform/Font.h"

namespace {

// The main screen's colours at start, as palette values.
constexpr uint8_t ScreenBackground = 0x11;  // the background and the frame
constexpr uint8_t PanelColour = 0x2A;       // behind the letters
constexpr uint8_t LetterColour = 0x3F;      // white
constexpr char IconText[] = "dB";
constexpr int Zoom = 2;                                      // each font pixel becomes Zoom x Zoom
constexpr int Margin = (WindowIconSize - 2 * 8 * Zoom) / 2;  // around the two letters
constexpr int Frame = 3;                                     // the frame's background part, the rest is panel

uint32_t Opaque(uint8_t PaletteValue) { return 0xFF000000u | EgaToRgb(PaletteValue); }

}  // namespace

std::vector<uint32_t> DrawWindowIcon() {
  std::vector<uint32_t> Pixels(static_cast<std::size_t>(WindowIconSize) * WindowIconSize, Opaque(ScreenBackground));
  for (int Y = Frame; Y < WindowIconSize - Frame; ++Y)
    for (int X = Frame; X < WindowIconSize - Frame; ++X)
      Pixels[static_cast<std::size_t>(Y) * WindowIconSize + X] = Opaque(PanelColour);
  for (int Letter = 0; Letter < 2; ++Letter) {
    const uint8_t* Glyph = &BiosFontData[16 * static_cast<uint8_t>(IconText[Letter])];
    for (int Line = 0; Line < 16; ++Line)
      for (int Bit = 0; Bit < 8; ++Bit) {
        if (!(Glyph[Line] & (0x80 >> Bit))) continue;
        for (int Dy = 0; Dy < Zoom; ++Dy)
          for (int Dx = 0; Dx < Zoom; ++Dx) {
            int X = Margin + (Letter * 8 + Bit) * Zoom + Dx, Y = Margin + Line * Zoom + Dy;
            Pixels[static_cast<std::size_t>(Y) * WindowIconSize + X] = Opaque(LetterColour);
          }
      }
  }
  return Pixels;
}

/*
 * Builds clipboard text with the screen's cell conversion, a byte at a time, letting line feeds
 * through unconverted.
 */
#include "host/common/ClipboardText.h"

#include "host/common/ScreenCells.h"

std::string ClipboardUtf8(const uint8_t* Text, int Length) {
  std::string Out;
  for (int i = 0; i < Length; ++i) Out += Text[i] == '\n' ? std::string("\n") : CellUtf8({Text[i], 15, 0});
  return Out;
}

std::string ClipboardScreenText(const DisplayState& State) { return ScreenText(State, true); }

// The window's icon, drawn at start from the program's own font until a
// designed one takes its place.
#pragma once

#include <cstdint>
#include <vector>

// Width and height of the icon in pixels.
constexpr int WindowIconSize = 48;

// The icon's pixels, row by row, as 0xAARRGGBB: "dB" in the 8 x 16 font at
// twice its size, white on the panel colour, framed in the screen's
// background colour (the main screen's colours at start). Called by the
// window host when it opens its window.
std::vector<uint32_t> DrawWindowIcon();

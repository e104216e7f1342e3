// What the program puts on the clipboard, as UTF-8 for the desktop, the
// terminal and the script host's file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Host.h"

// Code page 437 text as UTF-8, the line feed kept as the line end.
std::string ClipboardUtf8(const uint8_t* Text, int Length);

// The screen as text: one line of 80 cells per row, each ending in a line
// feed; a cell that holds no character of the font (a bar, the large title)
// is a blank.
std::string ClipboardScreenText(const DisplayState& State);

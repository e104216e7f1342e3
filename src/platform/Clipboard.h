// Stand-in for the clipboard that a multitasking DOS environment offers its
// programs (interrupt 2Fh, functions 1701h-1708h: open, empty, set data in
// the OEM text format, close), taken by the program in one call each.
#pragma once

#include <cstdint>

// Puts Length code page 437 characters on the clipboard as text; a line ends
// in a line feed. Called by the calculator window's copy key.
void ClipboardSetText(const uint8_t* Text, int Length);

// Puts the whole screen on the clipboard as the text it shows. Called by the
// main menu's copy key.
void ClipboardSetScreen();

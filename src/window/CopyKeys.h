// The copy keys, Ctrl-C and Ctrl-Insert: in the calculator window they copy
// the open calculator's results to the clipboard, in the main menu the whole
// screen; a short notice says so until the next key.
#pragma once

#include <cstdint>

// Whether the keystroke GetKey just returned (Character, and LastScanCode
// for an extended key) is a copy key. Asked by the main menu and the window.
bool IsCopyKey(uint8_t Character);

// Copies the open calculator's result block: a line per field, its label and
// its stored value as the window displays it with its unit, then the result
// line as row 24 shows it; then shows the notice in the window's row 24.
// Called by the calculator window.
void CopyResults();

// Copies the screen as it stands, then shows the notice below the menu.
// Called by the main menu.
void CopyScreen();

// Takes a copy notice off the screen, if one is shown. Called by the main
// menu and the window for every key, before they act on it.
void ClearCopyNotice();

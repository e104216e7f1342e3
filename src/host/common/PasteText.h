// Text from the desktop's clipboard typed as keys (Ctrl-Shift-V in the
// window and the page).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// The Unicode characters of UTF-8 text; malformed bytes are skipped. Called
// by the window host for its text input, and by PasteKeystrokes.
std::vector<char32_t> DecodeUtf8(const char* Text);

// The keystrokes that type Utf8: each line end (CR, LF or CR LF) an Enter, a
// tab a Tab, each character of code page 437 its key; others are left out.
// Called by the window host and the browser host when a paste starts.
std::deque<uint16_t> PasteKeystrokes(const char* Utf8);

// Moves keystrokes from Paste into the BIOS buffer while it holds fewer than
// a few, so that a long paste never overflows it. Called by the same hosts
// each time they take input.
void FeedPaste(std::deque<uint16_t>* Paste);

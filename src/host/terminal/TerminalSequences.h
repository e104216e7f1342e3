// The escape strings the terminal host writes besides the screen's cells:
// taking the terminal's screen and giving it back, the mouse's reports for
// the view's wheel, the clipboard's text, and the brackets of a synchronised
// frame.
#pragma once

#include <string>

// The sequence that takes the screen: Meta and Alt sending ESC before the key
// (xterm's modes 1036 and 1039, saved first: a stock xterm sends Alt-X as the
// 8-bit character "ø" otherwise), the alternate screen, the cursor hidden, no
// automatic wrap, keypad-transmit mode with application cursor keys, the
// kitty keyboard protocol pushed, the screen cleared. Called by
// CreateTerminalHost.
std::string EnteringSequence();

// The sequence that gives the screen back, undoing the entering one in the
// opposite order: the wrap on again where AutoWrap (as the terminal had it),
// the cursor's shape back to the terminal's default where CursorStyle (the
// program's cursor was the terminal's own), the cursor shown where
// CursorShown; the mouse's reports off, whether they were on or not. Called
// by CreateTerminalHost, and by the terminal host once the terminal has told
// how its cursor and wrap were.
std::string RestoringSequence(bool AutoWrap, bool CursorStyle, bool CursorShown);

// Mouse reporting on (On: button events, mode 1000, in the SGR form, mode
// 1006), for the wheel that scrolls the view, or off again. Used by the
// terminal's screen while its view hides rows.
std::string MouseReportingSequence(bool On);

// The OSC 52 sequence that gives the clipboard Text, in base64. Called by the
// terminal host where the terminal takes it.
std::string ClipboardSequence(const std::string& Text);

// Frame in one synchronised update (mode 2026), so that the terminal never
// shows half of it. Called by the terminal host for frames of more than a
// short run of cells.
std::string SynchronisedFrame(const std::string& Frame);

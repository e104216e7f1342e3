// What the terminal showed before the program took it: whether its cursor was
// visible and whether it wrapped at the right margin, so that the program
// gives it back that way.
#pragma once

#include <string>

struct TerminalStartModes {
  bool CursorShown = true;  // unknown: shown, as a terminal starts
  bool AutoWrap = true;     // unknown: as the terminfo entry says
  std::string TypedAhead;   // bytes that came with the answers and are no answer: keys typed early
};

// Reads the terminal's answers in Bytes: DECRPM reports of modes 25 (cursor)
// and 7 (autowrap), set or reset, into Modes; the device attributes report
// that closes them sets Done. Everything else goes to Modes->TypedAhead.
// Used by QueryStartModes; apart for its tests.
void ReadModeAnswers(const std::string& Bytes, TerminalStartModes* Modes, bool* Done);

// Asks the terminal on Out, with its input In already raw, for the cursor's
// and autowrap's modes, and waits at most TimeoutMs for the answers (a
// terminal that does not know the question answers only the device
// attributes request behind it). AutoWrapByDefault is what the terminfo entry
// says where the terminal does not answer. Called by CreateTerminalHost.
TerminalStartModes QueryStartModes(int In, int Out, bool AutoWrapByDefault, int TimeoutMs);

// What the terminal showed before the program took it: whether its cursor was
// visible and whether it wrapped at the right margin, so that the program
// gives it back that way.
#pragma once

#include <string>

struct TerminalStartModes {
  bool CursorShown = true;  // unknown: shown, as a terminal starts
  bool AutoWrap = true;     // unknown: as the terminfo entry says
  std::string TypedAhead;   // bytes that came among the answers and are no answer
};

// Reads the terminal's answers in Bytes: DECRPM reports of modes 25 (cursor)
// and 7 (autowrap), set or reset, into Modes; the device attributes report
// that closes them sets Done. Everything else goes to Modes->TypedAhead.
// Used by the terminal host on the reports its key decoder keeps apart.
void ReadModeAnswers(const std::string& Bytes, TerminalStartModes* Modes, bool* Done);

// Asks the terminal on Out for the cursor's and autowrap's modes (DECRQM),
// then for its primary device attributes, which every terminal answers and
// a terminal that does not know the first questions answers alone: its
// answer closes the answers. Waits for none of them; they come with the
// keys. False when the questions could not be written. Called by
// CreateTerminalHost.
bool AskStartModes(int Out);

// The one look-up in the terminfo database, kept apart because <term.h>
// defines many short lower-case macros.
#include <unistd.h>

#include "host/terminal/TerminalHost.h"
#include "host/terminal/TerminalModes.h"

// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

bool TerminfoColours(bool* Rgb, int* Colours) {
  int Status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &Status) != OK) return false;
  *Rgb = tigetflag(const_cast<char*>("RGB")) > 0;
  *Colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return true;
}

bool TerminfoAutoWrap() {
  int Status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &Status) != OK) return true;
  bool AutoWrap = tigetflag(const_cast<char*>("am")) > 0;
  del_curterm(cur_term);
  return AutoWrap;
}

namespace {

// Whether the terminal's entry has the string capability Name.
bool TerminfoHasString(const char* Name) {
  int Status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &Status) != OK) return false;
  const char* Value = tigetstr(const_cast<char*>(Name));
  bool Has = Value != nullptr && Value != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return Has;
}

}  // namespace

bool TerminfoClipboard() { return TerminfoHasString("Ms"); }

bool TerminfoCursorStyle() { return TerminfoHasString("Ss"); }

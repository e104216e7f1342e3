// The one place that includes <term.h>, whose many short lower-case macros
// are kept from the rest of the terminal host.
#include "host/terminal/Terminfo.h"

#include <unistd.h>

// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

namespace {

// Whether the entry set up has the string capability Name.
bool HasString(const char* Name) {
  const char* Value = tigetstr(const_cast<char*>(Name));
  return Value != nullptr && Value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminfoEntry ReadTerminfo() {
  TerminfoEntry Entry;
  int Status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &Status) != OK) return Entry;
  Entry.Rgb = tigetflag(const_cast<char*>("RGB")) > 0;
  Entry.Colours = tigetnum(const_cast<char*>("colors"));
  Entry.AutoWrap = tigetflag(const_cast<char*>("am")) > 0;
  Entry.Clipboard = HasString("Ms");
  Entry.CursorStyle = HasString("Ss");
  del_curterm(cur_term);
  return Entry;
}

// meridox: parses the command line, picks a host and hands control to the
// program's start-up.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CalcAccess.h"
#include "app/ExitHandler.h"
#include "engine/Catalogue.h"
#include "host/common/HostModule.h"
#include "host/common/NamedDisplays.h"
#include "host/common/Options.h"
#include "host/script/CalcHost.h"
#include "host/script/ScriptHost.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

namespace {

// Every field as "calculator field value limits": the value with 17
// significant digits (nan and inf as printf writes them), the limits text
// between bars in code page 437.
std::string FieldsText() {
  std::string Text;
  for (int Calculator = 1; Calculator <= 12; ++Calculator)
    for (int Field = 1; Field <= 3; ++Field) {
      char Line[64];
      std::snprintf(Line, sizeof Line, "%d %d %.17g |", Calculator, Field, FieldValues[Calculator][Field]);
      const ShortString<13>& Limits = LimitsText[Calculator][Field];
      Text += Line;
      Text.append(reinterpret_cast<const char*>(Limits.Chars), Limits.Length);
      Text += "|\n";
    }
  return Text;
}

// A standard stream closed when the program starts would be taken by the
// first file it opens, and what is meant for the stream would land in that
// file (screen text in a recording): each closed one is opened on /dev/null
// before anything else is opened. False when /dev/null cannot be opened.
bool OpenClosedStandardStreams() {
  for (int Stream = STDIN_FILENO; Stream <= STDERR_FILENO; ++Stream) {
    if (fcntl(Stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The streams below it are open, so this is the number it gets.
    if (open("/dev/null", O_RDWR) != Stream) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardStreams()) {
    std::fprintf(stderr, "meridox: cannot open /dev/null for a closed standard stream: %s\n", std::strerror(errno));
    return 2;
  }
  Options Settings;
  int Status = ParseOptions(argc, argv, &Settings);
  if (Status >= 0) return Status;
  if (Settings.HostChoice == Options::Calculate) return RunCalculations(Settings, CalculatorAccess());

  std::unique_ptr<Host> Chosen;
  Options::HostKind Kind = Settings.HostChoice;
  bool OnTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (Kind == Options::Automatic) {
    if (DisplaysNamed().Any())
      Kind = Options::Window;
    else if (OnTerminal)
      Kind = Options::Terminal;
    else
      Kind = Options::Window;  // reported below as the missing display
  }
  std::string Error;
  bool CutShort = false;  // a module file cut short: the installation is damaged, as an altered program is
  if (Kind == Options::Script) {
    Chosen = CreateScriptHost(Settings, FieldsText, &Error);
  } else if (Kind == Options::Window) {
#ifdef MERIDOX_HAVE_DESKTOP_HOST
    if (const HostModule* Module = OpenHostModule("desktop", &Error, &CutShort))
      Chosen = Module->Create(Settings, &Error);
#else
    Error = "this build has no window host";
#endif
    if (!Chosen) {
#ifdef MERIDOX_HAVE_TERMINAL_HOST
      // A display named but not answering (a stale DISPLAY in a reattached
      // tmux or SSH session): the terminal will do, unless the window was asked for.
      if (Settings.HostChoice == Options::Automatic && OnTerminal && !CutShort) {
        std::fprintf(stderr, "meridox: %s; running in this terminal instead\n", Error.c_str());
        Kind = Options::Terminal;
      }
#endif
      Error += "; use --terminal or --keys, or --calc for one calculation";
    }
  }
  if (Kind == Options::Terminal) {
#ifdef MERIDOX_HAVE_TERMINAL_HOST
    if (const HostModule* Module = OpenHostModule("terminal", &Error, &CutShort))
      Chosen = Module->Create(Settings, &Error);
#else
    Error = "this build has no terminal host; use --keys";
#endif
  }
  if (!Chosen) {
    std::fprintf(stderr, "meridox: %s\n", Error.c_str());
    return CutShort ? 1 : 2;
  }
  ActiveHost = Chosen.get();
  PlatformReset();
  DosExit(RunProgram());
}

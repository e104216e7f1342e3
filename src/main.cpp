// meridox: parses the command line, picks a host and hands control to the
// program's start-up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ExitHandler.h"
#include "host/common/KeyNames.h"
#include "host/common/Options.h"
#include "host/script/CalcHost.h"
#include "host/script/ScriptHost.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

#ifdef MERIDOX_HAVE_WINDOW_HOST
#include "host/window/WindowHost.h"
#endif
#ifdef MERIDOX_HAVE_TERMINAL_HOST
#include "host/terminal/TerminalHost.h"
#endif

namespace {

bool DisplayReachable() {
  const char* X = std::getenv("DISPLAY");
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  return (X && *X) || (Wayland && *Wayland);
}

}  // namespace

int main(int argc, char** argv) {
  Options Settings;
  int Status = ParseOptions(argc, argv, &Settings);
  if (Status >= 0) return Status;
  if (Settings.HostChoice == Options::Calculate) return RunCalculations(Settings);

  std::unique_ptr<Host> Chosen;
  Options::HostKind Kind = Settings.HostChoice;
  if (Kind == Options::Automatic) {
    if (DisplayReachable()) Kind = Options::Window;
    else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) Kind = Options::Terminal;
    else Kind = Options::Window;  // reported below as the missing display
  }
  std::string Error;
  if (Kind == Options::Script) {
    std::vector<ScriptEvent> Events;
    if (ParseKeyScript(Settings.Keys, &Events, &Error) &&
        (Settings.AudioFile.empty() || ScriptFitsAudio(Events, &Error)))
      Chosen = std::make_unique<ScriptHost>(std::move(Events), Settings);
  } else if (Kind == Options::Window) {
#ifdef MERIDOX_HAVE_WINDOW_HOST
    Chosen = CreateWindowHost(Settings, &Error);
#else
    Error = "this build has no window host; use --keys or --terminal";
#endif
  } else {
#ifdef MERIDOX_HAVE_TERMINAL_HOST
    Chosen = CreateTerminalHost(Settings, &Error);
#else
    Error = "this build has no terminal host; use --keys";
#endif
  }
  if (!Chosen) {
    std::fprintf(stderr, "meridox: %s\n", Error.c_str());
    return 2;
  }
  ActiveHost = Chosen.get();
  PlatformReset();
  DosExit(RunProgram());
}

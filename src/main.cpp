// meridox: parses the command line, picks a host and hands control to the
// program's start-up.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ExitHandler.h"
#include "host/common/HostModule.h"
#include "host/common/KeyNames.h"
#include "host/common/Options.h"
#include "host/script/CalcHost.h"
#include "host/script/ScriptHost.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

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
    if (DisplayReachable())
      Kind = Options::Window;
    else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
      Kind = Options::Terminal;
    else
      Kind = Options::Window;  // reported below as the missing display
  }
  std::string Error;
  if (Kind == Options::Script) {
    // A bad key script is refused before the run: read through once to check
    // it, then again as the program takes its keys. A file that cannot be
    // read twice (a pipe) is checked as it goes.
    auto Open = [&](std::string* Problem) {
      auto Reader = std::make_unique<KeyScriptReader>(Settings.Keys);
      if (!Settings.KeysFile.empty() && !Reader->Open(Settings.KeysFile, Problem)) Reader.reset();
      return Reader;
    };
    struct stat File = {};
    bool Rereadable =
        Settings.KeysFile.empty() || (stat(Settings.KeysFile.c_str(), &File) == 0 && S_ISREG(File.st_mode));
    std::unique_ptr<KeyScriptReader> Check = Rereadable ? Open(&Error) : nullptr;
    uint64_t WaitTicks = 0;
    if (!Rereadable || (Check && CheckKeyScript(*Check, &WaitTicks, &Error) &&
                        (Settings.AudioFile.empty() || ScriptFitsAudio(WaitTicks, &Error))))
      if (auto Script = Open(&Error)) Chosen = std::make_unique<ScriptHost>(std::move(Script), Settings);
  } else if (Kind == Options::Window) {
#ifdef MERIDOX_HAVE_WINDOW_HOST
    if (const HostModule* Module = OpenHostModule("window", &Error)) Chosen = Module->Create(Settings, &Error);
#else
    Error = "this build has no window host; use --keys or --terminal";
#endif
  } else {
#ifdef MERIDOX_HAVE_TERMINAL_HOST
    if (const HostModule* Module = OpenHostModule("terminal", &Error)) Chosen = Module->Create(Settings, &Error);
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

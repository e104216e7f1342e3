// The browser edition's main: the page's address gives the command line
// (the colour numbers, and the start settings of the script host for tests),
// the browser host runs the program, and the page shows how it ended.
#include "app/ExitHandler.h"
#include "host/browser/BrowserHost.h"
#include "host/common/Options.h"
#include "platform/Dos.h"
#include "platform/Machine.h"

int main(int argc, char** argv) {
  Options Settings;
  int Status = ParseOptions(argc, argv, &Settings);
  if (Status >= 0) return Status;  // a bad setting in the address: the page shows the message
  static std::unique_ptr<Host> Browser = CreateBrowserHost(Settings);
  ActiveHost = Browser.get();
  PlatformReset();
  DosExit(RunProgram());
}

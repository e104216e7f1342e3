// The interactive hosts as modules of their own, opened only when chosen: the
// script host starts without SDL or terminfo and what they bring, and one
// meridox command still offers every host.
#pragma once

#include <memory>
#include <string>

#include "host/common/Options.h"
#include "platform/Host.h"

// What a host module exports, under the name HostModuleSymbol.
struct HostModule {
  // Opens the host as Settings ask; null with Error set when it cannot.
  std::unique_ptr<Host> (*Create)(const Options& Settings, std::string* Error);
  // The module file's stamp, which start-up checks as it checks the program's.
  const volatile unsigned char* StampBlock;
};

constexpr const char* HostModuleSymbol = "MeridoxHostModule";

// Opens the module of the named host ("desktop", "terminal"): meridox-NAME.so
// beside the program's own file, else in the folder it is installed to (the
// program's folder plus MERIDOX_MODULE_DIR). Only those two places: nothing
// from the environment chooses the code that runs. Hands its file to the file
// check. Null with Error set when it is missing or does not load, and with
// CutShort set too when the file ends before what it has the loader map (it
// is not opened: the program ends as for an altered file). Called by main.
const HostModule* OpenHostModule(const char* Name, std::string* Error, bool* CutShort);

// The folder of the program's own file, with a slash at its end, every
// symbolic link resolved: the link SelfLink names (/proc/self/exe), else,
// where /proc is not mounted, the path the program was started by
// (StartedAs, AT_EXECFN) resolved; empty when neither leads to the file.
// Called by OpenHostModule, and by the tests with a SelfLink that is missing.
std::string ProgramFolder(const char* SelfLink, const char* StartedAs);

// Defines a host module's entry for the host that Create opens, with the
// module's own stamp block (MeridoxModuleStamp, of the platform's module
// file). Used once in each module.
#define MERIDOX_HOST_MODULE(Create)              \
  extern "C" const HostModule MeridoxHostModule; \
  const HostModule MeridoxHostModule = {Create, MeridoxModuleStamp}

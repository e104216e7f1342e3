#include "host/common/HostModule.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>

namespace {

// The folder of the program's own file, with a slash at its end.
std::string ProgramFolder() {
  char Path[PATH_MAX];
  ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
  std::string Program;
  if (Length > 0)
    Program.assign(Path, static_cast<size_t>(Length));
  else if (const char* Started = reinterpret_cast<const char*>(getauxval(AT_EXECFN)))
    Program = Started;
  size_t Slash = Program.rfind('/');
  return Slash == std::string::npos ? "./" : Program.substr(0, Slash + 1);
}

}  // namespace

const HostModule* OpenHostModule(const char* Name, std::string* Error) {
  std::string File = std::string("meridox-") + Name + ".so";
  std::string Folder = ProgramFolder(), Reason;
  for (const std::string& Path : {Folder + File, Folder + MERIDOX_MODULE_DIR + "/" + File}) {
    if (access(Path.c_str(), F_OK) != 0) continue;
    // Functions bound as they are first called: the desktop host brings SDL
    // and dozens of the desktop's libraries, most of whose functions never are.
    void* Module = dlopen(Path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto* Entry = Module ? static_cast<const HostModule*>(dlsym(Module, HostModuleSymbol)) : nullptr;
    if (Entry) {
      PlatformAddModule(Path.c_str(), Entry->StampBlock);
      return Entry;
    }
    Reason = Module ? Path + " is no host module" : dlerror();
    if (Module) dlclose(Module);
    break;
  }
  *Error = "the " + std::string(Name) + " host cannot be loaded (" +
           (Reason.empty() ? File + " is neither beside the program nor in " + Folder + MERIDOX_MODULE_DIR : Reason) +
           ")";
  return nullptr;
}

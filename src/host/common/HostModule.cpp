#include "host/common/HostModule.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

std::string ProgramFolder(const char* SelfLink, const char* StartedAs) {
  char Path[PATH_MAX];
  ssize_t Length = readlink(SelfLink, Path, sizeof Path - 1);
  std::string Program;
  if (Length > 0) {
    Program.assign(Path, static_cast<size_t>(Length));
  } else if (StartedAs && *StartedAs) {
    // The path of the start as the caller wrote it: a symbolic link, or a
    // folder of links, would put a module of someone else's in its place.
    char* Resolved = realpath(StartedAs, nullptr);
    if (Resolved) Program = Resolved;
    std::free(Resolved);
  }
  size_t Slash = Program.rfind('/');
  return Slash == std::string::npos ? "" : Program.substr(0, Slash + 1);
}

const HostModule* OpenHostModule(const char* Name, std::string* Error, bool* CutShort) {
  std::string File = std::string("meridox-") + Name + ".so";
  std::string Folder = ProgramFolder("/proc/self/exe", reinterpret_cast<const char*>(getauxval(AT_EXECFN)));
  std::string Reason;
  *CutShort = false;
  if (Folder.empty()) {
    Reason = "the program's own file cannot be found";
  } else {
    for (const std::string& Path : {Folder + File, Folder + MERIDOX_MODULE_DIR + "/" + File}) {
      if (access(Path.c_str(), F_OK) != 0) continue;
      if (PlatformModuleCutShort(Path.c_str())) {
        *CutShort = true;
        Reason = Path + " is cut short";
        break;
      }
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
  }
  *Error = "the " + std::string(Name) + " host cannot be loaded (" +
           (Reason.empty() ? File + " is neither beside the program nor in " + Folder + MERIDOX_MODULE_DIR : Reason) +
           ")";
  return nullptr;
}

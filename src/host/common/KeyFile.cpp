/*
 * Loads a whole key script into memory through a plain descriptor, using Error both for the
 * message and as the mark of failure.
 */
#include "host/common/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/Excerpt.h"

bool ReadKeyFile(const std::string& Path, std::string* Keys, std::string* Error) {
  std::string Named = "key file '" + Excerpt(Path) + "'";
  Error->clear();
  int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (File < 0) {
    *Error = "cannot read " + Named + ": " + std::strerror(errno);
    return false;
  }
  struct stat Info;
  // A directory can be opened for reading, so it is caught here. This return, like the one above,
  // leaves Keys untouched.
  if (fstat(File, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    close(File);
    *Error = "cannot read " + Named + ": it is a directory";
    return false;
  }
  Keys->clear();
  char Buffer[65536];
  for (;;) {
    ssize_t Got = read(File, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      *Error = "cannot read " + Named + ": " + std::strerror(errno);
      break;
    }
    if (Got == 0) break;
    // Tested before the append, so Keys stays within the limit even when the input never ends.
    if (Keys->size() + static_cast<size_t>(Got) > KeyScriptLimitBytes) {
      *Error = Named + " holds more than " MERIDOX_KEY_SCRIPT_LIMIT_TEXT ", the most a key script may";
      break;
    }
    Keys->append(Buffer, static_cast<size_t>(Got));
  }
  close(File);
  // A failure part way must not leave half a script.
  if (!Error->empty()) Keys->clear();
  return Error->empty();
}

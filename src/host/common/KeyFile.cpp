#include "host/common/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/common/Excerpt.h"

int OpenKeyFile(const std::string& Path, std::string* Error) {
  std::string Named = "key file '" + Excerpt(Path) + "'";
  int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (File < 0) {
    *Error = "cannot read " + Named + ": " + std::strerror(errno);
    return -1;
  }
  struct stat Info;
  if (fstat(File, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    close(File);
    *Error = "cannot read " + Named + ": it is a directory";
    return -1;
  }
  return File;
}

#include "platform/Dos.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Timer.h"

namespace {

int DosErrorFrom(int Errno) {
  switch (Errno) {
    case ENOENT:
    case ENOTDIR:
      return DosErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
      return DosErrorAccessDenied;
    case EBADF:
      return DosErrorInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DosErrorDiskFull;
    default:
      return DosErrorWriteFault;
  }
}

}  // namespace

DosVersionNumber DosVersion() { return {Machine.DosMajor, Machine.DosMinor}; }

DosTime DosGetTime() {
  // As DOS does it: from the BIOS tick count since midnight.
  uint64_t Hundredths = static_cast<uint64_t>(TimerCount()) * 65536 * 100 / PitClockHz;
  uint32_t Seconds = static_cast<uint32_t>(Hundredths / 100);
  return {static_cast<uint8_t>(Seconds / 3600 % 24), static_cast<uint8_t>(Seconds / 60 % 60),
          static_cast<uint8_t>(Seconds % 60), static_cast<uint8_t>(Hundredths % 100)};
}

uint16_t DosFreeClusters() {
  if (Machine.FreeClustersOverride >= 0)
    return static_cast<uint16_t>(Machine.FreeClustersOverride > 0xFFFF ? 0xFFFF : Machine.FreeClustersOverride);
  struct statvfs Info;
  if (statvfs(".", &Info) != 0) return 0;
  unsigned long long Free = Info.f_bavail;
  return static_cast<uint16_t>(Free > 0xFFFF ? 0xFFFF : Free);
}

int DosArgumentCount() { return static_cast<int>(Machine.Arguments.size()); }

const char* DosArgument(int Index) {
  if (Index < 1 || Index > DosArgumentCount()) return "";
  return Machine.Arguments[Index - 1].c_str();
}

int DosCreateNewFile(const char* Name, int* Handle) {
  int File = open(Name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (File < 0) return DosErrorFrom(errno);
  *Handle = File;
  return 0;
}

int DosWriteFile(int Handle, const uint8_t* Data, int Length) {
  while (Length > 0) {
    ssize_t Written = write(Handle, Data, static_cast<size_t>(Length));
    if (Written < 0) {
      if (errno == EINTR) continue;
      return DosErrorFrom(errno);
    }
    if (Written == 0) return DosErrorDiskFull;
    Data += Written;
    Length -= static_cast<int>(Written);
  }
  return 0;
}

int DosCloseFile(int Handle) {
  int Error = fsync(Handle) != 0 && errno != EINVAL ? DosErrorFrom(errno) : 0;
  if (close(Handle) != 0 && Error == 0) Error = DosErrorFrom(errno);
  return Error;
}

int DosRenameFile(const char* From, const char* To) { return rename(From, To) == 0 ? 0 : DosErrorFrom(errno); }

int DosDeleteFile(const char* Name) { return unlink(Name) == 0 ? 0 : DosErrorFrom(errno); }

void DosExit(int Status) {
  if (ActiveHost) ActiveHost->Finish(Status);
  std::exit(Status);
}

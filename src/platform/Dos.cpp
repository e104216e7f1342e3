#include "platform/Dos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Random.h"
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

namespace {

// A file being written to replace another: its scratch name (empty while it
// has none) and the permission bits it takes from the file it replaces.
struct Replacement {
  std::string ScratchName;
  bool KeepsMode = false;
  mode_t Mode = 0;
};
std::map<int, Replacement> Replacements;

// Letters for scratch names, drawn fresh for each try so that no number of
// scratch files left by earlier saves can use them all up.
std::string RandomLetters() {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t Bytes[8];
  if (!PlatformRandomBytes(Bytes, sizeof Bytes)) {
    static uint64_t Counter = 0;
    uint64_t Mix = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(time(nullptr)) ^
                   ++Counter * 0x9E3779B97F4A7C15u;
    std::memcpy(Bytes, &Mix, sizeof Bytes);
  }
  std::string Text;
  for (uint8_t Byte : Bytes) Text += Letters[Byte % (sizeof Letters - 1)];
  return Text;
}

// Gives Name a scratch name beside it that no file has yet, through Make(name),
// which returns 0, EEXIST for a name taken, or another errno.
template <typename Maker>
int WithFreshScratchName(const char* Name, std::string* Scratch, Maker Make) {
  for (int Attempt = 0; Attempt < 64; ++Attempt) {
    std::string Candidate = std::string(Name) + "." + RandomLetters();
    int Error = Make(Candidate.c_str());
    if (Error == 0) {
      *Scratch = Candidate;
      return 0;
    }
    if (Error != EEXIST) return Error;
  }
  return EEXIST;
}

// An unnamed file can later be linked into the directory through its
// descriptor: with AT_EMPTY_PATH where the process may, else through /proc.
int LinkUnnamed(int File, const char* Target) {
  if (linkat(File, "", AT_FDCWD, Target, AT_EMPTY_PATH) == 0) return 0;
  std::string Path = "/proc/self/fd/" + std::to_string(File);
  return linkat(AT_FDCWD, Path.c_str(), AT_FDCWD, Target, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

int DosCreateReplacement(const char* Name, int* Handle) {
  Replacement Made;
  struct stat Old;
  if (lstat(Name, &Old) == 0 && S_ISREG(Old.st_mode)) {
    // A read-only file stays as it is, as DOS leaves a file with the
    // read-only attribute, whoever asks.
    if ((Old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, Name, W_OK, AT_EACCESS) != 0) return DosErrorAccessDenied;
    Made.KeepsMode = true;
    Made.Mode = Old.st_mode & 0777;
  }
  int File = -1;
  if (Machine.UnnamedFiles && access("/proc/self/fd", X_OK) == 0)
    File = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (File < 0) {
    // The file system has no unnamed files (or the directory takes no file
    // at all, which the named try reports in its own terms).
    int Error = WithFreshScratchName(Name, &Made.ScratchName, [&](const char* Candidate) {
      File = open(Candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      return File >= 0 ? 0 : errno;
    });
    if (Error != 0) return DosErrorFrom(Error);
  }
  Replacements[File] = Made;
  *Handle = File;
  return 0;
}

int DosWriteFile(int Handle, const uint8_t* Data, int Length) {
  // Past the process's file-size limit a write fails as on a full disk,
  // rather than ending the process with SIGXFSZ.
  struct sigaction Ignore = {}, Previous;
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  sigaction(SIGXFSZ, &Ignore, &Previous);
  int Error = 0;
  while (Length > 0 && Error == 0) {
    ssize_t Written = write(Handle, Data, static_cast<size_t>(Length));
    if (Written < 0) {
      if (errno != EINTR) Error = DosErrorFrom(errno);
    } else if (Written == 0) {
      Error = DosErrorDiskFull;
    } else {
      Data += Written;
      Length -= static_cast<int>(Written);
    }
  }
  sigaction(SIGXFSZ, &Previous, nullptr);
  return Error;
}

int DosCommitFile(int Handle) { return fsync(Handle) != 0 && errno != EINVAL ? DosErrorFrom(errno) : 0; }

int DosPutReplacementInPlace(int Handle, const char* Name) {
  auto Found = Replacements.find(Handle);
  if (Found == Replacements.end()) return DosErrorInvalidHandle;
  Replacement Made = Found->second;
  Replacements.erase(Found);
  int Error = Made.KeepsMode && fchmod(Handle, Made.Mode) != 0 ? errno : 0;
  if (Error == 0 && Made.ScratchName.empty())
    Error = WithFreshScratchName(Name, &Made.ScratchName,
                                 [&](const char* Candidate) { return LinkUnnamed(Handle, Candidate); });
  if (Error == 0 && rename(Made.ScratchName.c_str(), Name) != 0) Error = errno;
  if (Error != 0 && !Made.ScratchName.empty()) unlink(Made.ScratchName.c_str());
  if (close(Handle) != 0 && Error == 0) Error = errno;
  if (Error == 0 && ActiveHost) ActiveHost->FilePlaced(Name);
  return Error == 0 ? 0 : DosErrorFrom(Error);
}

void DosDiscardReplacement(int Handle) {
  auto Found = Replacements.find(Handle);
  if (Found != Replacements.end()) {
    if (!Found->second.ScratchName.empty()) unlink(Found->second.ScratchName.c_str());
    Replacements.erase(Found);
  }
  close(Handle);
}

void DosExit(int Status) {
  if (ActiveHost) ActiveHost->Finish(Status);
  std::exit(Status);
}

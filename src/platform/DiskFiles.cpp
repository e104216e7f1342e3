// The files of the DOS services on the disk: the free space of the current
// directory's file system, and the files that replace another whole. The
// browser edition links platform/wasm/PageFiles.cpp in their place.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/Random.h"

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

uint16_t DosFreeClusters() {
  if (Machine.FreeClustersOverride >= 0)
    return static_cast<uint16_t>(Machine.FreeClustersOverride > 0xFFFF ? 0xFFFF : Machine.FreeClustersOverride);
  struct statvfs Info;
  if (statvfs(".", &Info) != 0) return 0;
  unsigned long long Free = Info.f_bavail;
  return static_cast<uint16_t>(Free > 0xFFFF ? 0xFFFF : Free);
}

namespace {

// A file being written to replace another: its scratch name (empty while it
// has none), and the permission bits it takes from the file it replaces.
struct Replacement {
  std::string ScratchName;
  bool KeepsMode = false;
  mode_t Mode = 0;
};
std::map<int, Replacement> Replacements;

// The signals by which a process is ended from outside (its terminal gone,
// Ctrl-C, kill, a timer) wait while a scratch file has a name, so that the
// process ends before the name is given or once it is gone again, never in
// between. The faults of the running code take their course, and SIGKILL,
// which nothing holds, is why a file stays unnamed wherever it can.
int OutsideEndsHeld = 0;  // replacements with a scratch name
sigset_t MaskBeforeHold;

void HoldOutsideEnds() {
  if (OutsideEndsHeld++ > 0) return;
  sigset_t Ends;
  sigemptyset(&Ends);
  for (int Signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU,
                     SIGPOLL, SIGPWR, SIGSTKFLT})
    sigaddset(&Ends, Signal);
  for (int Signal = SIGRTMIN; Signal <= SIGRTMAX; ++Signal) sigaddset(&Ends, Signal);
  sigprocmask(SIG_BLOCK, &Ends, &MaskBeforeHold);
}

void ReleaseOutsideEnds() {
  if (--OutsideEndsHeld == 0) sigprocmask(SIG_SETMASK, &MaskBeforeHold, nullptr);
}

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

// A new file under a fresh scratch name beside Name, open for writing in *File.
int CreateNamedScratch(const char* Name, std::string* Scratch, int* File) {
  return WithFreshScratchName(Name, Scratch, [&](const char* Candidate) {
    *File = open(Candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return *File >= 0 ? 0 : errno;
  });
}

// An unnamed file can later be linked into the directory through its
// descriptor: with AT_EMPTY_PATH where the process may, else through /proc.
int LinkUnnamed(int File, const char* Target) {
  if (linkat(File, "", AT_FDCWD, Target, AT_EMPTY_PATH) == 0) return 0;
  std::string Path = "/proc/self/fd/" + std::to_string(File);
  return linkat(AT_FDCWD, Path.c_str(), AT_FDCWD, Target, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Writes all Length bytes; 0 or the errno of the failure (ENOSPC for a write
// that takes nothing). Past the process's file-size limit a write fails as on
// a full disk, rather than ending the process with SIGXFSZ.
int WriteAll(int File, const uint8_t* Data, size_t Length) {
  struct sigaction Ignore = {}, Previous;
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  sigaction(SIGXFSZ, &Ignore, &Previous);
  int Error = 0;
  while (Length > 0 && Error == 0) {
    ssize_t Written = write(File, Data, Length);
    if (Written < 0) {
      if (errno != EINTR) Error = errno;
    } else if (Written == 0) {
      Error = ENOSPC;
    } else {
      Data += Written;
      Length -= static_cast<size_t>(Written);
    }
  }
  sigaction(SIGXFSZ, &Previous, nullptr);
  return Error;
}

// Where the system links no unnamed file into a directory (no /proc, and a
// kernel that takes AT_EMPTY_PATH from privileged processes only), the
// complete file's bytes go into a new file under a fresh scratch name, which
// is committed to the disk and then takes the place of Name as a linked one
// would.
int CopyUnnamed(int From, const char* Name, const Replacement& Made, std::string* Scratch) {
  int To = -1;
  int Error = CreateNamedScratch(Name, Scratch, &To);
  uint8_t Piece[16384];
  for (off_t At = 0; Error == 0;) {
    ssize_t Got = pread(From, Piece, sizeof Piece, At);
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) {
      Error = Got < 0 ? errno : 0;
      break;
    }
    Error = WriteAll(To, Piece, static_cast<size_t>(Got));
    At += Got;
  }
  if (Error == 0 && Made.KeepsMode && fchmod(To, Made.Mode) != 0) Error = errno;
  if (Error == 0 && fsync(To) != 0 && errno != EINVAL) Error = errno;
  if (To >= 0 && close(To) != 0 && Error == 0) Error = errno;
  return Error;
}

// Gives the complete unnamed file File a scratch name beside Name: linked,
// or copied where the system links no unnamed file.
int NameUnnamed(int File, const char* Name, const Replacement& Made, std::string* Scratch) {
  if (Machine.ScratchFiles == ScratchUnnamed &&
      WithFreshScratchName(Name, Scratch, [&](const char* Candidate) { return LinkUnnamed(File, Candidate); }) == 0)
    return 0;
  return CopyUnnamed(File, Name, Made, Scratch);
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
  // Read as well as written: where it cannot be linked, it is copied.
  int File = Machine.ScratchFiles == ScratchNamed ? -1 : open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (File < 0) {
    // The file system has no unnamed files (or the directory takes no file
    // at all, which the named try reports in its own terms).
    HoldOutsideEnds();
    if (int Error = CreateNamedScratch(Name, &Made.ScratchName, &File); Error != 0) {
      ReleaseOutsideEnds();
      return DosErrorFrom(Error);
    }
  }
  Replacements[File] = Made;
  *Handle = File;
  return 0;
}

int DosWriteFile(int Handle, const uint8_t* Data, int Length) {
  int Error = Length > 0 ? WriteAll(Handle, Data, static_cast<size_t>(Length)) : 0;
  return Error == 0 ? 0 : DosErrorFrom(Error);
}

int DosCommitFile(int Handle) { return fsync(Handle) != 0 && errno != EINVAL ? DosErrorFrom(errno) : 0; }

int DosPutReplacementInPlace(int Handle, const char* Name) {
  auto Found = Replacements.find(Handle);
  if (Found == Replacements.end()) return DosErrorInvalidHandle;
  Replacement Made = Found->second;
  Replacements.erase(Found);
  if (Made.ScratchName.empty()) HoldOutsideEnds();  // it takes a name from here on
  int Error = Made.KeepsMode && fchmod(Handle, Made.Mode) != 0 ? errno : 0;
  if (Error == 0 && Made.ScratchName.empty()) Error = NameUnnamed(Handle, Name, Made, &Made.ScratchName);
  if (Error == 0 && rename(Made.ScratchName.c_str(), Name) != 0) Error = errno;
  if (Error != 0 && !Made.ScratchName.empty()) unlink(Made.ScratchName.c_str());
  if (close(Handle) != 0 && Error == 0) Error = errno;
  ReleaseOutsideEnds();
  if (Error == 0 && ActiveHost) ActiveHost->FilePlaced(Name, nullptr, 0);
  return Error == 0 ? 0 : DosErrorFrom(Error);
}

void DosDiscardReplacement(int Handle) {
  auto Found = Replacements.find(Handle);
  if (Found != Replacements.end()) {
    if (!Found->second.ScratchName.empty()) {
      unlink(Found->second.ScratchName.c_str());
      ReleaseOutsideEnds();
    }
    Replacements.erase(Found);
  }
  close(Handle);
}

#include "platform/ProgramFile.h"

#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/ProgramStamp.h"

// The stamp block: the marker, then the digest that the build step writes.
// Volatile, so that the compiler keeps it as data and the check reads the
// bytes actually loaded.
extern const volatile unsigned char ProgramStampBlock[StampBlockBytes];
const volatile unsigned char ProgramStampBlock[StampBlockBytes] = MERIDOX_STAMP_MARKER;

namespace {

// The running program as the loader placed it: its load base and program headers.
struct LoadedProgram {
  uintptr_t Base = 0;
  const Elf64_Phdr* Segments = nullptr;
  int Count = 0;
};

int FirstObject(dl_phdr_info* Info, size_t, void* Data) {
  auto* Program = static_cast<LoadedProgram*>(Data);
  Program->Base = Info->dlpi_addr;
  Program->Segments = Info->dlpi_phdr;
  Program->Count = Info->dlpi_phnum;
  return 1;  // the first object listed is the program itself, however it was started
}

// A module of the program: the path it was opened by, and its stamp block.
struct ProgramModule {
  std::string Path;
  const volatile unsigned char* StampBlock;
  LoadedProgram Loaded;
};
std::vector<ProgramModule> Modules;

int ModuleObject(dl_phdr_info* Info, size_t, void* Data) {
  auto* Module = static_cast<ProgramModule*>(Data);
  if (!Info->dlpi_name || Module->Path != Info->dlpi_name) return 0;
  Module->Loaded = {Info->dlpi_addr, Info->dlpi_phdr, Info->dlpi_phnum};
  return 1;
}

// Compares the file open as File with the running program, whose stamp block
// (marker and digest, holding the CRC Stamp) lies at file offset BlockAt.
// Unchecked when it is some other file.
ProgramFileState CompareFile(int File, const LoadedProgram& Program, const unsigned char* Block, uint64_t BlockAt,
                             uint32_t Stamp) {
  static StampImage Image;  // static: 3.6 KiB that start-up need not find on the stack
  if (ReadStampImage(File, &Image) != StampReadOk || Image.Header.e_phnum != Program.Count ||
      std::memcmp(Image.Segments, Program.Segments, Program.Count * sizeof(Elf64_Phdr)) != 0)
    return ProgramFileUnchecked;
  // The loader read this file's program headers; if it holds less than they
  // promise, it was cut short.
  unsigned char FileBlock[StampBlockBytes];
  ssize_t Got = pread(File, FileBlock, sizeof FileBlock, static_cast<off_t>(BlockAt));
  if (Got >= 0 && static_cast<size_t>(Got) < sizeof FileBlock) return ProgramFileAltered;
  if (Got < 0 || std::memcmp(FileBlock, Block, sizeof FileBlock) != 0) return ProgramFileUnchecked;
  uint32_t Crc = 0;
  switch (ComputeStampDigest(File, Image, BlockAt + StampMarkerBytes, &Crc)) {
    case StampReadOk:
      return Crc == Stamp ? ProgramFileIntact : ProgramFileAltered;
    case StampReadShort:
      return ProgramFileAltered;
    case StampReadFailed:
      break;
  }
  return ProgramFileUnchecked;
}

// Compares the loaded object Program, whose stamp block is StampBlock, with
// the first of Candidates that is its file.
ProgramFileState CheckLoaded(const LoadedProgram& Program, const volatile unsigned char* StampBlock,
                             const char* const* Candidates, int Count) {
  unsigned char Block[StampBlockBytes];
  for (size_t i = 0; i < StampBlockBytes; ++i) Block[i] = StampBlock[i];
  uint32_t Stamp;
  if (!StampDigestValue(Block + StampMarkerBytes, &Stamp)) return ProgramFileAltered;
  uint64_t BlockAt;
  if (!Program.Segments || Program.Count > StampMaxProgramHeaders ||
      !StampFileOffset(Program.Segments, Program.Count, reinterpret_cast<uintptr_t>(StampBlock) - Program.Base,
                       &BlockAt))
    return ProgramFileUnchecked;
  for (int i = 0; i < Count; ++i) {
    if (!Candidates[i] || !*Candidates[i]) continue;
    int File = open(Candidates[i], O_RDONLY | O_CLOEXEC);
    if (File < 0) continue;
    ProgramFileState State = CompareFile(File, Program, Block, BlockAt, Stamp);
    close(File);
    if (State != ProgramFileUnchecked) return State;
  }
  return ProgramFileUnchecked;
}

}  // namespace

ProgramFileState CheckProgramFileAt(const char* const* Candidates, int Count) {
  LoadedProgram Program;
  dl_iterate_phdr(FirstObject, &Program);
  return CheckLoaded(Program, ProgramStampBlock, Candidates, Count);
}

void PlatformAddModule(const char* Path, const volatile unsigned char* StampBlock) {
  Modules.push_back({Path, StampBlock, {}});
}

bool PlatformModuleCutShort(const char* Path) {
  int File = open(Path, O_RDONLY | O_CLOEXEC);
  if (File < 0) return false;
  static StampImage Image;  // static, as for the check at start-up
  StampReading Read = ReadStampImage(File, &Image);
  struct stat Info;
  bool Short = Read == StampReadShort;
  if (Read == StampReadOk && fstat(File, &Info) == 0)
    for (int i = 0; i < Image.Header.e_phnum && !Short; ++i) {
      const Elf64_Phdr& Segment = Image.Segments[i];
      uint64_t Size = static_cast<uint64_t>(Info.st_size);
      Short = Segment.p_type == PT_LOAD && (Segment.p_filesz > Size || Segment.p_offset > Size - Segment.p_filesz);
    }
  close(File);
  return Short;
}

ProgramFileState CheckProgramFile() {
  // /proc/self/exe names the dynamic loader when that started the program,
  // and is missing where /proc is not mounted; the path of the start, as the
  // loader leaves it, is the second choice.
  const char* Candidates[] = {"/proc/self/exe", reinterpret_cast<const char*>(getauxval(AT_EXECFN))};
  ProgramFileState State = CheckProgramFileAt(Candidates, 2);
  for (ProgramModule& Module : Modules) {
    if (State == ProgramFileAltered) break;
    dl_iterate_phdr(ModuleObject, &Module);
    const char* Path = Module.Path.c_str();
    if (CheckLoaded(Module.Loaded, Module.StampBlock, &Path, 1) == ProgramFileAltered) State = ProgramFileAltered;
  }
  return State;
}

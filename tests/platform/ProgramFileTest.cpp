// The start-up check of the program's own file covers what the loader reads:
// a changed byte of code, read-only or initialised data, or of the stamp, and
// a file cut short, are refused; stripping, a split-off debugging file and
// bytes appended after the loaded image are not changes to the program. A
// file that cannot be read, or one started through the dynamic loader or
// with no /proc, is never taken for an altered one.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ProgramFile.h"
#include "platform/ProgramStamp.h"
#include "support/RunMeridox.h"

namespace {

constexpr const char* DynamicLoader = "/lib64/ld-linux-x86-64.so.2";
// The build's own binutils, which know the program's machine in a cross build too.
const std::string Strip = MERIDOX_STRIP, Objcopy = MERIDOX_OBJCOPY;

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc)
      .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
}

Elf64_Shdr SectionAt(const std::string& Bytes, int Index) {
  Elf64_Ehdr Header;
  std::memcpy(&Header, Bytes.data(), sizeof Header);
  Elf64_Shdr Section;
  std::memcpy(&Section, Bytes.data() + Header.e_shoff + Index * sizeof Section, sizeof Section);
  return Section;
}

// The section called Name.
Elf64_Shdr FindSection(const std::string& Bytes, const char* Name) {
  Elf64_Ehdr Header;
  std::memcpy(&Header, Bytes.data(), sizeof Header);
  Elf64_Shdr Names = SectionAt(Bytes, Header.e_shstrndx);
  for (int i = 0; i < Header.e_shnum; ++i) {
    Elf64_Shdr Section = SectionAt(Bytes, i);
    if (std::strcmp(Bytes.data() + Names.sh_offset + Section.sh_name, Name) == 0) return Section;
  }
  ADD_FAILURE() << "no section " << Name;
  return {};
}

// The file offset of the middle byte of section Name.
size_t MiddleOfSection(const std::string& Bytes, const char* Name) {
  Elf64_Shdr Section = FindSection(Bytes, Name);
  return Section.sh_offset + Section.sh_size / 2;
}

// The file offset of byte Offset of the symbol Name, which must lie in the
// section called In (if In is given). Bytes the program uses only after start-up's check, so
// that a change shows as the check's refusal and as nothing earlier.
size_t ByteOf(const std::string& Bytes, const char* Name, const char* In, size_t Offset = 0) {
  Elf64_Shdr Symbols = FindSection(Bytes, ".symtab"), Names = FindSection(Bytes, ".strtab");
  for (size_t At = Symbols.sh_offset; At + sizeof(Elf64_Sym) <= Symbols.sh_offset + Symbols.sh_size;
       At += sizeof(Elf64_Sym)) {
    Elf64_Sym Symbol;
    std::memcpy(&Symbol, Bytes.data() + At, sizeof Symbol);
    if (std::strcmp(Bytes.data() + Names.sh_offset + Symbol.st_name, Name) != 0) continue;
    Elf64_Shdr Section = SectionAt(Bytes, Symbol.st_shndx);
    if (In) {
      EXPECT_EQ(Section.sh_offset, FindSection(Bytes, In).sh_offset) << Name << " is not in " << In;
    }
    return Section.sh_offset + (Symbol.st_value - Section.sh_addr) + Offset;
  }
  ADD_FAILURE() << "no symbol " << Name;
  return 0;
}

// The stamp's digest, found through the symbol table (the marker is spelt
// out nowhere but in the stamp block itself).
size_t StampDigestOffset(const std::string& Bytes) {
  return ByteOf(Bytes, "ProgramStampBlock", nullptr, StampMarkerBytes);
}

// The end of the file contents of the last loadable segment.
size_t EndOfLoadedImage(const std::string& Bytes) {
  Elf64_Ehdr Header;
  std::memcpy(&Header, Bytes.data(), sizeof Header);
  size_t End = 0;
  for (int i = 0; i < Header.e_phnum; ++i) {
    Elf64_Phdr Segment;
    std::memcpy(&Segment, Bytes.data() + Header.e_phoff + i * sizeof Segment, sizeof Segment);
    if (Segment.p_type == PT_LOAD) End = std::max<size_t>(End, Segment.p_offset + Segment.p_filesz);
  }
  return End;
}

int Shell(const std::string& Command) { return std::system(Command.c_str()); }

TEST(ProgramFileTest, WhatTheLoaderReadsCounts) {
  struct Case {
    const char* Change;
    std::function<void(std::string& Bytes, const std::string& Path)> Apply;
    int Status;  // 0: started; 1: refused as altered
  } Cases[] = {
      {"unchanged", [](std::string&, const std::string&) {}, 0},
      {"a byte of .text (the main menu's code)",
       [](std::string& Bytes, const std::string&) { Bytes[ByteOf(Bytes, "_Z11RunMainMenuv", ".text", 1)] ^= 1; }, 1},
      {"a byte of .rodata",
       [](std::string& Bytes, const std::string&) { Bytes[ByteOf(Bytes, "TitleText", ".rodata", 4)] ^= 0x80; }, 1},
      {"a byte of .data (the DOS version text)",
       [](std::string& Bytes, const std::string&) { Bytes[ByteOf(Bytes, "DosVersionText", ".data", 10)] ^= 1; }, 1},
      {"a byte of the stamp", [](std::string& Bytes, const std::string&) { Bytes[StampDigestOffset(Bytes) + 2] ^= 4; },
       1},
      {"cut short inside the last loaded segment",
       [](std::string& Bytes, const std::string&) { Bytes.resize(EndOfLoadedImage(Bytes) - 1); }, 1},
      {"cut short after the loaded image",
       [](std::string& Bytes, const std::string&) { Bytes.resize(EndOfLoadedImage(Bytes)); }, 0},
      {"bytes appended", [](std::string& Bytes, const std::string&) { Bytes.append(100000, '\x5a'); }, 0},
      {"strip", [](std::string&, const std::string& Path) { ASSERT_EQ(Shell(Strip + " " + Path), 0); }, 0},
      {"strip --strip-debug",
       [](std::string&, const std::string& Path) { ASSERT_EQ(Shell(Strip + " --strip-debug " + Path), 0); }, 0},
      {"debugging information split off as dh_strip does it",
       [](std::string&, const std::string& Path) {
         ASSERT_EQ(Shell(Objcopy + " --only-keep-debug --compress-debug-sections " + Path + " " + Path + ".debug && " +
                         Strip + " --remove-section=.comment --remove-section=.note --strip-unneeded " + Path + " && " +
                         Objcopy + " --add-gnu-debuglink=" + Path + ".debug " + Path),
                   0);
       },
       0},
  };
  std::string Original = ReadFile(MERIDOX_EXE);
  ASSERT_FALSE(Original.empty());
  for (const auto& C : Cases) {
    TemporaryDirectory Directory;
    std::string Copy = Directory.Path + "/meridox", Bytes = Original;
    WriteFile(Copy, Bytes);
    C.Apply(Bytes, Copy);
    if (Bytes != Original) WriteFile(Copy, Bytes);
    RunResult Run = RunMeridox({"--keys", "x", "--screen-text", "-"}, "", Copy);
    EXPECT_EQ(Run.Status, C.Status) << C.Change;
    EXPECT_EQ(Run.Output.find("has a virus") != std::string::npos, C.Status == 1) << C.Change;
  }
}

// However the program is started, an unaltered file starts and an altered
// one is refused; where the file cannot be read, the program runs.
TEST(ProgramFileTest, NoFalseAlarmWhateverTheStart) {
  // The ways this machine starts a program (its loader, a namespace, another
  // user) start this machine's programs: the native build's to test.
  if (ProgramEmulated()) GTEST_SKIP() << "the program runs under an emulator";
  TemporaryDirectory Directory;
  std::string Intact = Directory.Path + "/meridox", Altered = Directory.Path + "/altered";
  std::string Bytes = ReadFile(MERIDOX_EXE);
  WriteFile(Intact, Bytes);
  Bytes[ByteOf(Bytes, "_Z11RunMainMenuv", ".text", 1)] ^= 1;
  WriteFile(Altered, Bytes);
  auto Status = [](const std::string& Executable, std::vector<std::string> Arguments) {
    for (const char* Word : {"--keys", "x", "--screen-text", "/dev/null"}) Arguments.push_back(Word);
    return RunMeridox(Arguments, "", Executable).Status;
  };
  EXPECT_EQ(Status(DynamicLoader, {Intact}), 0) << "through the dynamic loader";
  EXPECT_EQ(Status(DynamicLoader, {Altered}), 1) << "altered, through the dynamic loader";
  // No /proc: a private mount namespace with an empty one, where the system
  // lets us have it. Not in the sanitizer build, whose run-time reads its
  // options from /proc and cannot end without it.
#if !defined(__SANITIZE_ADDRESS__)
  if (Shell("unshare -rm true 2>/dev/null") == 0) {
    const std::string NoProc = "mount -t tmpfs none /proc && exec \"$0\" \"$@\"";
    EXPECT_EQ(Status("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", NoProc, Intact}), 0) << "with no /proc";
    EXPECT_EQ(Status("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", NoProc, Altered}), 1) << "altered, no /proc";
  }
#endif
  // Execute-only, run by a user who may not read it: root, who may read
  // anything, runs it as nobody.
  namespace fs = std::filesystem;
  fs::permissions(Intact, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  EXPECT_EQ(Status(Intact, {}), 0) << "execute-only";
  if (geteuid() == 0 && fs::exists("/usr/bin/setpriv")) {
    fs::permissions(Directory.Path, fs::perms::others_exec, fs::perm_options::add);
    EXPECT_EQ(Status("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", Intact}), 0)
        << "execute-only, another user";
  }
#if !defined(__SANITIZE_ADDRESS__)
  // Short of memory: the check takes none, so a file far larger than the
  // address space left (a sparse tail appended) starts all the same.
  fs::permissions(Intact, fs::perms::owner_all);
  fs::resize_file(Intact, fs::file_size(Intact) + (512u << 20));
  EXPECT_EQ(Status("/bin/sh", {"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", Intact}), 0) << "short of memory";
#endif
}

// The same check in this process (the test program is stamped as meridox
// is): the first candidate that is the running program's file decides.
TEST(ProgramFileTest, TheRunningProgramsFileIsFoundAmongOthers) {
  std::string Self = std::filesystem::read_symlink("/proc/self/exe");
  TemporaryDirectory Directory;
  std::string Altered = Directory.Path + "/altered";
  std::string Bytes = ReadFile(Self);
  Bytes[MiddleOfSection(Bytes, ".rodata")] ^= 1;
  WriteFile(Altered, Bytes);
  struct Case {
    std::vector<const char*> Candidates;
    ProgramFileState State;
  } Cases[] = {
      {{Self.c_str()}, ProgramFileIntact},
      {{"/nonexistent", DynamicLoader, Self.c_str()}, ProgramFileIntact},
      {{DynamicLoader, Altered.c_str(), Self.c_str()}, ProgramFileAltered},
      {{DynamicLoader, MERIDOX_EXE}, ProgramFileUnchecked},  // another program's file is no evidence
      {{"/nonexistent", nullptr}, ProgramFileUnchecked},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(CheckProgramFileAt(C.Candidates.data(), static_cast<int>(C.Candidates.size())), C.State)
        << C.Candidates.size() << " candidates, the last " << (C.Candidates.back() ? C.Candidates.back() : "none");
  EXPECT_EQ(CheckProgramFile(), ProgramFileIntact);
}

}  // namespace

// The interactive hosts are modules that the program opens only when chosen:
// the script host runs without SDL or terminfo, and a missing module is a
// clear error, not a crash; a changed module fails the file check as a
// changed program does.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/common/HostModule.h"
#include "support/RunMeridox.h"

namespace {

// These start the program through a shell or env and watch its loader, which
// in a cross build is the emulator's: they run in the native build only.
bool CrossBuild() { return std::string(MERIDOX_EMULATOR) != ""; }

TEST(HostModuleTest, TheScriptHostLoadsNeitherSdlNorTerminfo) {
  if (CrossBuild()) GTEST_SKIP() << "the loader is the emulator's in a cross build";
  RunResult Run =
      RunMeridox({"LD_DEBUG=files", MERIDOX_EXE, "--keys", "3<F1>", "--screen-text", "-"}, "", "/usr/bin/env");
  ASSERT_EQ(Run.Status, 0) << Run.Errors;
  EXPECT_NE(Run.Errors.find("libc.so"), std::string::npos) << "the loader's report is missing";
  EXPECT_EQ(Run.Errors.find("SDL"), std::string::npos) << Run.Errors;
  EXPECT_EQ(Run.Errors.find("libtinfo"), std::string::npos) << Run.Errors;
  EXPECT_EQ(Run.Errors.find("meridox-"), std::string::npos) << Run.Errors;
}

TEST(HostModuleTest, AMissingModuleIsReportedAndNothingStarts) {
  if (CrossBuild()) GTEST_SKIP() << "the loader is the emulator's in a cross build";
  TemporaryDirectory Alone;
  std::string Copy = Alone.Path + "/meridox";
  std::filesystem::copy_file(MERIDOX_EXE, Copy);
  for (const char* Choice : {"--window", "--terminal"}) {
    RunResult Run = RunMeridox({"DISPLAY=:99", Copy, Choice}, "", "/usr/bin/env");
    EXPECT_EQ(Run.Status, 2) << Choice;
    EXPECT_NE(Run.Errors.find("host cannot be loaded (meridox-"), std::string::npos) << Run.Errors;
    EXPECT_NE(Run.Errors.find(".so is neither beside the program nor in " + Alone.Path), std::string::npos)
        << Run.Errors;
  }
  // The script host needs no module.
  EXPECT_EQ(RunMeridox({"--keys", "", "--screen-text", "-"}, "", Copy).Status, 0);
}

// The file offset of the middle of the exported function whose name holds
// Name in the ELF module Bytes, or 0.
size_t CodeOffsetOf(const std::string& Bytes, const char* Name) {
  auto Read = [&](auto* Into, size_t At) { std::memcpy(Into, Bytes.data() + At, sizeof *Into); };
  Elf64_Ehdr Header;
  Read(&Header, 0);
  for (int i = 0; i < Header.e_shnum; ++i) {
    Elf64_Shdr Symbols, Names;
    Read(&Symbols, Header.e_shoff + i * sizeof Symbols);
    if (Symbols.sh_type != SHT_DYNSYM) continue;
    Read(&Names, Header.e_shoff + Symbols.sh_link * sizeof Names);
    for (size_t At = Symbols.sh_offset; At + sizeof(Elf64_Sym) <= Symbols.sh_offset + Symbols.sh_size;
         At += sizeof(Elf64_Sym)) {
      Elf64_Sym Symbol;
      Read(&Symbol, At);
      if (ELF64_ST_TYPE(Symbol.st_info) != STT_FUNC || Symbol.st_size == 0 ||
          std::strstr(Bytes.c_str() + Names.sh_offset + Symbol.st_name, Name) == nullptr)
        continue;
      uint64_t Address = Symbol.st_value + Symbol.st_size / 2;
      for (int j = 0; j < Header.e_phnum; ++j) {
        Elf64_Phdr Segment;
        Read(&Segment, Header.e_phoff + j * sizeof Segment);
        if (Segment.p_type == PT_LOAD && Address >= Segment.p_vaddr && Address < Segment.p_vaddr + Segment.p_filesz)
          return Segment.p_offset + (Address - Segment.p_vaddr);
      }
    }
  }
  return 0;
}

TEST(HostModuleTest, AChangedModuleFailsTheFileCheck) {
  if (CrossBuild()) GTEST_SKIP() << "the loader is the emulator's in a cross build";
  std::string Module = std::filesystem::path(MERIDOX_EXE).parent_path() / "meridox-terminal.so";
  if (!std::filesystem::exists(Module)) GTEST_SKIP() << "built without the terminal host";
  if (!std::filesystem::exists("/usr/bin/script")) GTEST_SKIP() << "no script(1) for a terminal";
  std::string Bytes;
  {
    std::ifstream In(Module, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  // A byte of code that this run never reaches, so that only the check can
  // notice it: the terminal's clipboard sequence, sent for the copy keys
  // alone. (The last bytes of the code may be a constructor that the loader
  // runs before the check: a changed one can crash the start.)
  size_t Changed = CodeOffsetOf(Bytes, "ClipboardSequence");
  ASSERT_GT(Changed, 0u) << "no ClipboardSequence in the module's symbols";
  for (bool Change : {false, true}) {
    TemporaryDirectory Directory;
    std::filesystem::copy_file(MERIDOX_EXE, Directory.Path + "/meridox");
    std::string Copy = Bytes;
    if (Change) Copy[Changed] ^= 0x01;
    std::ofstream(Directory.Path + "/meridox-terminal.so", std::ios::binary)
        .write(Copy.data(), static_cast<std::streamsize>(Copy.size()));
    // In a terminal of script(1): Alt-X ends the main menu, any key the
    // message screen; the exit status is the program's exit code.
    RunResult Run = RunMeridox(
        {"-c", "(sleep 0.5; printf '\\033x'; sleep 0.5) | TERM=xterm script -qec \"$0/meridox --terminal\" /dev/null",
         Directory.Path},
        "", "/bin/sh");
    EXPECT_EQ(Run.Status, Change ? 1 : 0) << (Change ? "changed" : "intact") << ": " << Run.Errors;
  }
}

std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void PutBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A module file that ends before what its program headers have the loader
// map (a copy broken off, a full disk at install) is refused before it is
// opened, with a message and the status of an altered program: the loader
// would fault on its missing pages, and the program die without a word.
TEST(HostModuleTest, AModuleCutShortIsReportedAndNotLoaded) {
  if (CrossBuild()) GTEST_SKIP() << "the loader is the emulator's in a cross build";
  const std::string Built = std::filesystem::path(MERIDOX_EXE).parent_path();
  int Tried = 0;
  for (const char* Host : {"desktop", "terminal"}) {
    std::string Name = std::string("meridox-") + Host + ".so";
    if (!std::filesystem::exists(Built + "/" + Name)) continue;
    ++Tried;
    const std::string Bytes = FileBytes(Built + "/" + Name);
    Elf64_Ehdr Header;
    std::memcpy(&Header, Bytes.data(), sizeof Header);
    size_t LoadedEnd = 0, LastLoadStart = 0;
    for (int i = 0; i < Header.e_phnum; ++i) {
      Elf64_Phdr Segment;
      std::memcpy(&Segment, Bytes.data() + Header.e_phoff + i * sizeof Segment, sizeof Segment);
      if (Segment.p_type != PT_LOAD) continue;
      LoadedEnd = std::max<size_t>(LoadedEnd, Segment.p_offset + Segment.p_filesz);
      LastLoadStart = std::max<size_t>(LastLoadStart, Segment.p_offset);
    }
    ASSERT_GT(LoadedEnd, 8192u);
    const size_t Cuts[] = {40, Header.e_phoff + Header.e_phnum * sizeof(Elf64_Phdr) - 1, Bytes.size() / 2,
                           LastLoadStart + 1, LoadedEnd - 1};
    for (size_t Cut : Cuts) {
      TemporaryDirectory Directory;
      std::filesystem::copy_file(MERIDOX_EXE, Directory.Path + "/meridox");
      PutBytes(Directory.Path + "/" + Name, Bytes.substr(0, Cut));
      RunResult Run = RunMeridox({"DISPLAY=:99", "WAYLAND_DISPLAY=", Directory.Path + "/meridox",
                                  std::string(Host) == "desktop" ? "--window" : "--terminal"},
                                 "", "/usr/bin/env");
      EXPECT_EQ(Run.Status, 1) << Name << " cut at " << Cut << ": " << Run.Errors;
      EXPECT_NE(Run.Errors.find(Directory.Path + "/" + Name + " is cut short"), std::string::npos)
          << Name << " cut at " << Cut << ": " << Run.Errors;
    }
  }
  if (Tried == 0) GTEST_SKIP() << "built without the interactive hosts";
}

// The program's folder is that of its file, every link resolved, also when
// it has only the path it was started by (no /proc): a program started
// through a symbolic link, or from a folder that is one, takes its modules
// from beside its file, never from beside the link.
TEST(HostModuleTest, TheProgramsFolderIsThatOfItsFileNotOfALinkToIt) {
  TemporaryDirectory Directory;
  const std::string Real = std::filesystem::canonical(Directory.Path).string();
  std::filesystem::create_directories(Real + "/installed/bin");
  std::filesystem::create_directories(Real + "/elsewhere");
  PutBytes(Real + "/installed/bin/meridox", "program");
  std::filesystem::create_symlink(Real + "/installed/bin/meridox", Real + "/elsewhere/meridox");
  std::filesystem::create_symlink("../elsewhere/meridox", Real + "/elsewhere/relative");
  std::filesystem::create_directory_symlink(Real + "/installed/bin", Real + "/bin-link");
  const std::string Missing = Real + "/no-proc/self/exe";
  struct Case {
    std::string StartedAs, Folder;
  } Cases[] = {
      {Real + "/installed/bin/meridox", Real + "/installed/bin/"},
      {Real + "/elsewhere/meridox", Real + "/installed/bin/"},
      {Real + "/elsewhere/relative", Real + "/installed/bin/"},
      {Real + "/bin-link/meridox", Real + "/installed/bin/"},
      {Real + "/elsewhere/../bin-link/./meridox", Real + "/installed/bin/"},
      // Started by a name that no longer leads to a file: no folder at all,
      // rather than one the path or the working directory would choose.
      {Real + "/elsewhere/gone", ""},
      {"", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(ProgramFolder(Missing.c_str(), C.StartedAs.c_str()), C.Folder) << C.StartedAs;
  // A path relative to the working directory, as a shell passes ./meridox.
  char Here[4096];
  ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
  ASSERT_EQ(chdir((Real + "/elsewhere").c_str()), 0);
  std::string Relative = ProgramFolder(Missing.c_str(), "./meridox");
  ASSERT_EQ(chdir(Here), 0);
  EXPECT_EQ(Relative, Real + "/installed/bin/");
  // With /proc, its link names the file itself.
  EXPECT_EQ(ProgramFolder("/proc/self/exe", (Real + "/elsewhere/meridox").c_str()),
            std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
}

// The same through the program itself, in a mount namespace without /proc
// (root only): a foreign meridox-terminal.so beside a link to the program
// is not the one it tries to load.
TEST(HostModuleTest, WithoutProcAModuleBesideALinkToTheProgramIsNotTaken) {
  if (CrossBuild()) GTEST_SKIP() << "the loader is the emulator's in a cross build";
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare(1)";
  TemporaryDirectory Directory;
  std::filesystem::create_symlink(MERIDOX_EXE, Directory.Path + "/meridox");
  PutBytes(Directory.Path + "/meridox-terminal.so", "not the installed module");
  RunResult Run = RunMeridox(
      {"-m", "--propagation", "private", "/bin/sh", "-c",
       "umount -l /proc && test ! -e /proc/self/exe && exec env TERM=dumb \"$0/meridox\" --terminal", Directory.Path},
      "", "/usr/bin/unshare");
  if (Run.Errors.find("unshare failed") != std::string::npos || Run.Errors.find("umount") != std::string::npos)
    GTEST_SKIP() << "no mount namespace here: " << Run.Errors;
  EXPECT_EQ(Run.Errors.find(Directory.Path), std::string::npos) << Run.Errors;
  EXPECT_EQ(Run.Errors.find("cannot be loaded"), std::string::npos) << Run.Errors;
}

}  // namespace

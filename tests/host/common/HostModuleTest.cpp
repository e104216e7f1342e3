// The interactive hosts are modules that the program opens only when chosen:
// the script host runs without SDL or terminfo, and a missing module is a
// clear error, not a crash; a changed module fails the file check as a
// changed program does.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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

}  // namespace

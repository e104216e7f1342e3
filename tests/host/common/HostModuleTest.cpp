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
  // A byte of the code that draws the screen, which runs only after the check.
  Elf64_Ehdr Header;
  std::memcpy(&Header, Bytes.data(), sizeof Header);
  size_t Changed = 0;
  for (int i = 0; i < Header.e_phnum && !Changed; ++i) {
    Elf64_Phdr Segment;
    std::memcpy(&Segment, Bytes.data() + Header.e_phoff + i * sizeof Segment, sizeof Segment);
    if (Segment.p_type == PT_LOAD && (Segment.p_flags & PF_X)) Changed = Segment.p_offset + Segment.p_filesz - 64;
  }
  ASSERT_GT(Changed, 0u);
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

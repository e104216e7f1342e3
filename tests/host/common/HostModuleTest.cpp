// The interactive hosts are modules that the program opens only when chosen:
// the script host runs without SDL or terminfo, and a missing module is a
// clear error, not a crash; a changed module fails the file check as a
// changed program does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ProgramFile.h"
#include "platform/ProgramStamp.h"
#include "support/RunMeridox.h"

extern const volatile unsigned char ProgramStampBlock[StampMarkerBytes + StampDigestBytes];

namespace {

TEST(HostModuleTest, TheScriptHostLoadsNeitherSdlNorTerminfo) {
  RunResult Run =
      RunMeridox({"LD_DEBUG=files", MERIDOX_EXE, "--keys", "3<F1>", "--screen-text", "-"}, "", "/usr/bin/env");
  ASSERT_EQ(Run.Status, 0) << Run.Errors;
  EXPECT_NE(Run.Errors.find("libc.so"), std::string::npos) << "the loader's report is missing";
  EXPECT_EQ(Run.Errors.find("SDL"), std::string::npos) << Run.Errors;
  EXPECT_EQ(Run.Errors.find("libtinfo"), std::string::npos) << Run.Errors;
  EXPECT_EQ(Run.Errors.find("meridox-"), std::string::npos) << Run.Errors;
}

TEST(HostModuleTest, AMissingModuleIsReportedAndNothingStarts) {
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
  std::string Module = std::filesystem::path(MERIDOX_EXE).parent_path() / "meridox-terminal.so";
  if (!std::filesystem::exists(Module)) GTEST_SKIP() << "built without the terminal host";
  std::string Bytes;
  {
    std::ifstream In(Module, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  const auto* Data = reinterpret_cast<const unsigned char*>(Bytes.data());
  unsigned char Marker[StampMarkerBytes];  // the program's own, not spelt out here: only stamp blocks hold it
  for (size_t i = 0; i < StampMarkerBytes; ++i) Marker[i] = ProgramStampBlock[i];
  long At = FindStampMarker(Data, Bytes.size(), Marker);
  ASSERT_GE(At, 0);
  // The block as the loaded module holds it, taken from its file.
  static unsigned char Block[StampMarkerBytes + StampDigestBytes];
  std::memcpy(Block, Data + At, sizeof Block);
  TemporaryDirectory Directory;
  std::string Intact = Directory.Path + "/intact.so", Changed = Directory.Path + "/changed.so";
  std::ofstream(Intact, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  Bytes[Bytes.size() / 3] ^= 1;
  std::ofstream(Changed, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  AddProgramModule(Intact.c_str(), Block);
  EXPECT_TRUE(ProgramFileIntact());
  AddProgramModule(Changed.c_str(), Block);
  EXPECT_FALSE(ProgramFileIntact());
}

}  // namespace

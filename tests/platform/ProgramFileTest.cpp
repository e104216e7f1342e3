// The start-up check of the program's own file reads all of it, to the last
// byte: a copy changed in its last byte, or one byte shorter or longer, is
// refused; an unchanged copy starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/RunMeridox.h"

namespace {

TEST(ProgramFileTest, EveryByteOfTheFileCounts) {
  struct Case {
    const char* Change;
    std::function<void(std::string&)> Apply;
    int Status;  // 0: started; 1: refused
  } Cases[] = {
      {"unchanged", [](std::string&) {}, 0},
      {"last byte", [](std::string& Bytes) { Bytes.back() ^= 1; }, 1},
      {"one byte cut off", [](std::string& Bytes) { Bytes.pop_back(); }, 1},
      {"one byte added", [](std::string& Bytes) { Bytes.push_back('\0'); }, 1},
  };
  std::string Original;
  {
    std::ifstream In(MERIDOX_EXE, std::ios::binary);
    Original.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(Original.empty());
  for (const auto& C : Cases) {
    TemporaryDirectory Directory;
    std::string Copy = Directory.Path + "/meridox", Bytes = Original;
    C.Apply(Bytes);
    std::ofstream(Copy, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    std::filesystem::permissions(Copy, std::filesystem::perms::owner_all);
    RunResult Run = RunMeridox({"--keys", "x", "--screen-text", "-"}, "", Copy);
    EXPECT_EQ(Run.Status, C.Status) << C.Change;
    EXPECT_EQ(Run.Output.find("has a virus") != std::string::npos, C.Status == 1) << C.Change;
  }
}

}  // namespace

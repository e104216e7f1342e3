// The key script is read a piece at a time as the program takes its keys: a
// key name, << or µ cut by the end of a piece reads as a whole, a bad token is
// refused before the run with its position in the whole file, and one that a
// pipe brings late ends the run with the same message.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunMeridox.h"

namespace {

constexpr size_t PieceBytes = 1 << 16;  // what the reader takes from the file at a time

std::string Write(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary).write(Text.data(), static_cast<std::streamsize>(Text.size()));
  return Path;
}

TEST(KeyScriptTest, TokensCutByTheEndOfAPieceReadWhole) {
  const std::string Keys = "4<Home>2µ<Enter><Down><<<Enter><F1><PgDn><Esc>3<Home>5kW<Enter>";
  RunResult Whole = RunMeridox({"--keys", Keys, "--screen-text", "-"});
  ASSERT_EQ(Whole.Status, 0) << Whole.Errors;
  TemporaryDirectory Directory;
  for (size_t Cut = 1; Cut < Keys.size(); ++Cut) {
    // Line ends type nothing: before the keys, they put character Cut of the
    // keys at the start of the second piece.
    std::string Script = std::string(PieceBytes - Cut, '\n') + Keys;
    RunResult Run = RunMeridox({"--keys-file", Write(Directory.Path + "/keys", Script), "--screen-text", "-"});
    ASSERT_EQ(Run.Status, 0) << Cut << ": " << Run.Errors;
    ASSERT_EQ(Run.Output, Whole.Output) << "cut before character " << Cut;
  }
}

TEST(KeyScriptTest, ABadTokenIsRefusedBeforeTheRunWithItsPlace) {
  TemporaryDirectory Directory;
  struct Case {
    std::string Tail, Message;
  } Cases[] = {
      {"<Nowhere>", "unknown key <Nowhere> at position " + std::to_string(PieceBytes + 16)},
      {"<Enter", "key name <Enter at position " + std::to_string(PieceBytes + 16) + " has no closing '>'"},
      {"\t", "no key types '\\t' at position " + std::to_string(PieceBytes + 16) + " of the key script"},
      // Past the limit: what the reader holds never grows with the file, but a key script stays bounded.
      {std::string(128 << 20, '\n'), "holds more than 128 MiB, the most a key script may"},
  };
  for (const Case& C : Cases) {
    // Help written to a file first: a run that went ahead would leave it.
    std::string Script = "<F1>S" + std::string(PieceBytes, '\n') + "<Esc><Esc>" + C.Tail;
    RunResult Run =
        RunMeridox({"--keys-file", Write(Directory.Path + "/keys", Script), "--screen-text", "-"}, Directory.Path);
    EXPECT_EQ(Run.Status, 2) << C.Tail;
    EXPECT_NE(Run.Errors.find(C.Message), std::string::npos) << Run.Errors;
    EXPECT_TRUE(Run.Output.empty()) << C.Tail;
    EXPECT_FALSE(std::ifstream(Directory.Path + "/MERIDOX.DOC")) << C.Tail;
  }
}

TEST(KeyScriptTest, ABadTokenFromAPipeEndsTheRunWithItsMessage) {
  // A cross build's program runs under its emulator ("$1" is empty otherwise).
  RunResult Run = RunMeridox({"-c", "printf '3<Home>5<Enter><Bad>' | $1 \"$0\" --keys-file /dev/stdin --screen-text -",
                              MERIDOX_EXE, MERIDOX_EMULATOR},
                             "", "/bin/sh");
  EXPECT_EQ(Run.Status, 2);
  EXPECT_NE(Run.Errors.find("unknown key <Bad>"), std::string::npos) << Run.Errors;
  EXPECT_TRUE(Run.Output.empty());
}

}  // namespace

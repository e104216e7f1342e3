// The key script is read a piece at a time as the program takes its keys: a
// key name, << or µ cut by the end of a piece reads as a whole, a bad token is
// refused before the run with its position in the whole file, and one that a
// pipe brings late ends the run with the same message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "host/script/KeyScript.h"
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

// A number is read by its value: zeros before it change nothing.
TEST(KeyScriptTest, ANumberIsReadByItsValue) {
  const struct {
    const char *Keys, *Same;
  } Cases[] = {
      {"3<Wait 0000000018>", "3<Wait 18>"},
      {"3<Wait 00>", "3<Wait 0>"},
      {"3<Wait 00000000000000000001573040>", "3<Wait 1573040>"},
      {"3<Fault-0000000207>", "3<Fault-207>"},
  };
  for (const auto& C : Cases) {
    RunResult Run = RunMeridox({"--keys", C.Keys, "--screen-text", "-"});
    RunResult Same = RunMeridox({"--keys", C.Same, "--screen-text", "-"});
    EXPECT_EQ(Run.Status, Same.Status) << C.Keys << ": " << Run.Errors;
    EXPECT_EQ(Run.Errors, Same.Errors) << C.Keys;
    EXPECT_EQ(Run.Output, Same.Output) << C.Keys;
  }
  RunResult TooLong = RunMeridox({"--keys", "<Wait 00000000001573041>"});
  EXPECT_EQ(TooLong.Status, 2);
  EXPECT_NE(TooLong.Errors.find("<Wait 00000000001573041> waits too long"), std::string::npos) << TooLong.Errors;
}

// A '<' that the file never closes, or closes only far on, is reported with
// its place and its length, and what the reader holds meanwhile does not grow
// with the file.
TEST(KeyScriptTest, AKeyNameWithoutItsCloseHoldsOnlyItsStart) {
  TemporaryDirectory Directory;
  constexpr size_t Long = 32 << 20;
  const std::string Before = "3<Home>5" + std::string(PieceBytes - 3, '\n');  // the '<' starts the second piece
  const std::string Position = " at position " + std::to_string(Before.size() + 1);
  const struct {
    std::string Tail, Message;
  } Cases[] = {
      // The first measures what a run holds with a short one.
      {"<" + std::string(1000, 'a'),
       "key name <" + std::string(40, 'a') + "... (1000 bytes)" + Position + " has no closing '>'"},
      {"<" + std::string(Long, 'a'), "key name <" + std::string(40, 'a') + "... (" + std::to_string(Long) + " bytes)" +
                                         Position + " has no closing '>'"},
      {"<" + std::string(Long, 'a') + ">",
       "unknown key <" + std::string(40, 'a') + "... (" + std::to_string(Long) + " bytes)>" + Position},
  };
  // The most memory the program held, as time(1) reports it for its own
  // child: a child of this test would count the test's memory too.
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/time to measure with";
  long ShortKiB = 0;
  for (const auto& C : Cases) {
    std::vector<std::string> Arguments = {"-f", "%M KiB"};
    if (ProgramEmulated()) Arguments.push_back(MERIDOX_EMULATOR);
    Arguments.insert(Arguments.end(), {MERIDOX_EXE, "--keys-file", Write(Directory.Path + "/keys", Before + C.Tail)});
    RunResult Run = RunMeridox(Arguments, Directory.Path, "/usr/bin/time");
    EXPECT_NE(Run.Errors.find(C.Message), std::string::npos) << Run.Errors;
    std::vector<std::string> Lines = SplitLines(Run.Errors);
    ASSERT_FALSE(Lines.empty());
    long HeldKiB = std::atol(Lines.back().c_str());
    ASSERT_GT(HeldKiB, 0) << Run.Errors;
    if (ShortKiB == 0) ShortKiB = HeldKiB;
    EXPECT_LT(HeldKiB, ShortKiB + 8192) << "a key name held in memory: " << C.Message.substr(0, 20);
  }
}

// The events and messages of a script are the same whether it is given as
// text or read from a file, whatever the pieces it is read in.
TEST(KeyScriptTest, TextAndFileInAnyPiecesGiveTheSameEvents) {
  const std::string Scripts[] = {
      "4<Home>2\xc2\xb5<Enter><<<Wait 0018><LShift>x\r\n<Alt-X>",
      "3<Enter" + std::string(300, '\n'),
      "<" + std::string(600, 'b') + ">",
      "<" + std::string(600, 'b'),
      "<Wait 1573041>",
      "ab\xc2",
      "a\xe2\x82",
      "<F1",
      "<",
  };
  TemporaryDirectory Directory;
  auto Read = [](KeyScriptReader& Reader) {
    std::string Seen, Error;
    ScriptEvent Event;
    KeyScriptReader::Result Result;
    while ((Result = Reader.Next(&Event, &Error)) == KeyScriptReader::Got)
      Seen += std::to_string(Event.Type) + ":" + std::to_string(Event.Key) + ":" + std::to_string(Event.Shift) + ":" +
              std::to_string(Event.Ticks) + ":" + std::to_string(Event.FaultCode) + " ";
    return Seen + (Result == KeyScriptReader::End ? "end" : "malformed: " + Error);
  };
  for (const std::string& Script : Scripts) {
    KeyScriptReader Text(Script);
    const std::string Expected = Read(Text);
    for (size_t Piece : {1, 2, 3, 7, 255, 256, 257, 65536}) {
      KeyScriptReader File;
      std::string Error;
      ASSERT_TRUE(File.Open(Write(Directory.Path + "/keys", Script), &Error)) << Error;
      File.ReadInPiecesOf(Piece);
      EXPECT_EQ(Read(File), Expected) << testing::PrintToString(Script.substr(0, 20)) << " in pieces of " << Piece;
    }
  }
}

}  // namespace

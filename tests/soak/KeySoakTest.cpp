// Long random key sessions through the script host: the program must come
// through every one with no crash, no sanitizer report, its main screen back
// at the end and every field finite and in range.
//
// By default a short soak for every test run. A longer one, for a machine with
// time to spare:
//   MERIDOX_SOAK_SESSIONS=100 MERIDOX_SOAK_KEYS=10000 MERIDOX_SOAK_SEED=1
//   meridox_tests --gtest_filter='KeySoakTest.*'
// A failing session's keys are kept in /tmp/meridox-soak-SEED.keys; the same
// checks run on such a file with MERIDOX_SOAK_REPLAY=FILE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "soak/KeySoak.h"
#include "support/RunMeridox.h"

namespace {

long Setting(const char* Name, long Default) {
  const char* Text = std::getenv(Name);
  return Text && *Text ? std::strtol(Text, nullptr, 10) : Default;
}

TEST(KeySoakTest, RandomSessionsEndOnTheMainScreenWithEveryFieldInRange) {
  if (const char* Replay = std::getenv("MERIDOX_SOAK_REPLAY"); Replay && *Replay) {
    std::ifstream In(Replay, std::ios::binary);
    ASSERT_TRUE(In) << Replay;
    std::string Script((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RunSoakSession(Script), "") << Replay;
    return;
  }
  long Sessions = Setting("MERIDOX_SOAK_SESSIONS", 2);
  long Keys = Setting("MERIDOX_SOAK_KEYS", 10000);
  long FirstSeed = Setting("MERIDOX_SOAK_SEED", 1);
  for (long Seed = FirstSeed; Seed < FirstSeed + Sessions; ++Seed) {
    std::string Script = SoakScript(static_cast<uint64_t>(Seed), static_cast<int>(Keys));
    std::string Findings = RunSoakSession(Script);
    if (!Findings.empty()) {
      std::string Kept = "/tmp/meridox-soak-" + std::to_string(Seed) + ".keys";
      std::ofstream(Kept, std::ios::binary) << Script;
      ADD_FAILURE() << "seed " << Seed << " (keys in " << Kept << "):\n" << Findings;
    }
  }
}

TEST(KeySoakTest, ScriptsRepeatWithTheirSeedAndEndWithTwoEscapes) {
  EXPECT_EQ(SoakScript(7, 500), SoakScript(7, 500));
  EXPECT_NE(SoakScript(7, 500), SoakScript(8, 500));
  std::string Script = SoakScript(7, 500);
  EXPECT_EQ(Script.substr(Script.size() - 10), "<Esc><Esc>");
  EXPECT_EQ(Script.find("<Alt-X>"), std::string::npos) << "nothing ends the program";
}

// The checks themselves: each fault a session can end in is reported.
TEST(KeySoakTest, FindingsNameWhatWentWrong) {
  struct Case {
    const char* Keys;
    const char* Finding;
  } Cases[] = {
      {"3<Fault-207><Esc><Esc>", "crash screen, row 6"},
      {"3<Fault-205><Esc><Esc>", "exit status"},
      {"3<Esc>", ""},
      {"3<F1>", "main screen: row 9 lacks"},
      {"3", "main screen: row 21 is not clear"},
  };
  for (const auto& C : Cases) {
    std::string Findings = RunSoakSession(C.Keys);
    if (*C.Finding)
      EXPECT_NE(Findings.find(C.Finding), std::string::npos) << C.Keys << ":\n" << Findings;
    else
      EXPECT_EQ(Findings, "") << C.Keys;
  }
}

TEST(KeySoakTest, FieldsOutsideTheirRangeAreFound) {
  // The program's own dump at start, with one line replaced.
  TemporaryDirectory Scratch;
  ASSERT_EQ(RunMeridox({"--keys", "", "--dump-fields", Scratch.Path + "/fields"}).Status, 0);
  std::ifstream In(Scratch.Path + "/fields", std::ios::binary);
  std::vector<std::string> Start;
  for (std::string Line; std::getline(In, Line);) Start.push_back(Line);
  ASSERT_EQ(Start.size(), 36u);
  auto DumpWith = [&](const std::string& Line) {
    std::string Dump;
    for (const auto& Old : Start) {
      std::string Key = Old.substr(0, Old.find(' ', Old.find(' ') + 1) + 1);
      Dump += (Line.rfind(Key, 0) == 0 ? Line : Old) + "\n";
    }
    return Dump;
  };
  EXPECT_EQ(SoakFindings(0, "", {}, DumpWith("")).find("calculator"), std::string::npos);
  struct Case {
    const char* Line;  // calculator, field, value, limits
    bool Found;
  } Cases[] = {
      {"3 1 5000 |1E-16 to 1E10|", false},     // within its limits
      {"3 1 1e11 |1E-16 to 1E10|", true},      // above them
      {"1 2 nan | -300 to +300|", true},       // not a number
      {"9 2 -inf | 0.001 to 100|", true},      // infinite
      {"6 1 17000 |1.001 to  300|", false},    // derived from a return loss of 0.001 dB
      {"6 1 17373 |1.001 to  300|", true},     // beyond what any return loss gives
      {"12 2 0.5209 | 0.52 to 52.1|", false},  // the bound itself, shown rounded down
      {"12 2 0.5251 | 0.53 to 52.1|", false},  // shown rounded up
      {"12 2 0.5149 | 0.52 to 52.1|", true},   // below even the rounding
      {"11 2 0.6945 |  0.69 to 100|", false},  // the dish's lower bound
      {"7 3 1e300 |             |", false},    // a result, no limits
  };
  for (const auto& C : Cases) {
    std::string Findings = SoakFindings(0, "", {}, DumpWith(C.Line));
    EXPECT_EQ(Findings.find("calculator") != std::string::npos, C.Found) << C.Line << ":\n" << Findings;
  }
}

}  // namespace

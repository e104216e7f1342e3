// The copy keys through the script host's --clipboard: Ctrl-C and Ctrl-Ins
// copy the calculator's results (the text of --calc) or, in the main menu,
// the screen; the notice they show goes at the next key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunMeridox.h"

namespace {

// What the copy keys left on the clipboard after Keys.
std::string ClipboardAfter(const std::string& Keys) {
  TemporaryDirectory Scratch;
  std::string Path = Scratch.Path + "/clipboard";
  RunResult Run = RunMeridox({"--keys", Keys, "--clipboard", Path});
  EXPECT_EQ(Run.Status, 0) << Run.Errors;
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

std::string CalcOutput(const std::vector<std::string>& Calculation) {
  std::vector<std::string> Arguments = {"--calc"};
  Arguments.insert(Arguments.end(), Calculation.begin(), Calculation.end());
  return RunMeridox(Arguments).Output;
}

// In the window the copy is the block --calc prints, drawn from the stored
// values: also while the row still shows the entry as typed, while an edit
// is pending (which it leaves pending), and in calculator 10 with its
// joined label and calculator 11 with its result line.
TEST(CopyKeysTest, InTheWindowTheResultsAsCalcPrintsThem) {
  struct Case {
    const char* Keys;
    std::vector<std::string> Calculation;
  };
  const Case Cases[] = {
      {"3<Ctrl-C>", {"3"}},
      {"3<Ctrl-Ins>", {"3"}},
      {"3<Ctrl-KP-Ins>", {"3"}},
      {"32.5kW<Enter><Ctrl-C>", {"3", "2.5kW"}},         // row 21 still shows " 2.5kW W"
      {"3<Home>5<Ctrl-C>", {"3"}},                       // the edit is not yet confirmed
      {"A<Down>1,000<Enter><Ctrl-C>", {"A", "2=1000"}},  // commas typed, the row redrawn
      {"B<Ctrl-C>", {"B"}},
      {"4<Down><Down><Home>-<Enter><Up><Ctrl-C>", {"4", "3=-13.01"}},  // the result line too
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Keys);
    EXPECT_EQ(ClipboardAfter(Each.Keys), CalcOutput(Each.Calculation));
  }
  // The last copy is what the clipboard holds.
  EXPECT_EQ(ClipboardAfter("3<Ctrl-C><Esc>9<Ctrl-C>"), CalcOutput({"9"}));
  EXPECT_EQ(ClipboardAfter("3"), "");
}

TEST(CopyKeysTest, InTheWindowTheNoticeGoesAtTheNextKey) {
  std::vector<std::string> Copied = ScreenAfter("3<Ctrl-C>");
  EXPECT_EQ(Cells(Copied[24], 10, 68), "║ ♫  Copied                                  Esc for menu ║");
  EXPECT_EQ(AttributesAfter("3<Ctrl-C>")[24][15], "F3");  // a bar as the help's save notice
  // The next key takes it away and does what it does without the copy.
  for (const char* Next : {"<Right>", "7", "<Enter>", "<Down>"}) {
    SCOPED_TRACE(Next);
    EXPECT_EQ(WithoutClock(std::string("3<Ctrl-C>") + Next), WithoutClock(std::string("3") + Next));
    EXPECT_EQ(AttributesAfter(std::string("3<Ctrl-C>") + Next), AttributesAfter(std::string("3") + Next));
  }
  // A pending edit survives the copy: Enter then stores it.
  EXPECT_EQ(WithoutClock("3<Home>5<Ctrl-C><Enter>"), WithoutClock("3<Home>5<Enter>"));
}

// A dump's line with a blank for each cell that holds no character (U+FFFD).
std::string Blanked(const std::string& Line) {
  std::string Out;
  for (size_t At = 0; At < Line.size();) {
    bool Unknown = Line.compare(At, 3, "\xEF\xBF\xBD") == 0;
    Out += Unknown ? ' ' : Line[At];
    At += Unknown ? 3 : 1;
  }
  return Out;
}

// In the main menu the copy is the screen as text, 80 x 30, with blanks for
// the cells that hold no character (the title, the bars).
TEST(CopyKeysTest, InTheMenuTheWholeScreen) {
  for (const char* Key : {"<Ctrl-C>", "<Ctrl-Ins>"}) {
    SCOPED_TRACE(Key);
    std::string Copy = ClipboardAfter(std::string("<F9>") + Key);
    std::vector<std::string> Lines = SplitLines(Copy), Screen = ScreenAfter("<F9>");
    ASSERT_EQ(Lines.size(), 30u);
    for (size_t Row = 0; Row < 29; ++Row) {  // the clock moves on
      EXPECT_EQ(Lines[Row], Blanked(Screen[Row])) << "row " << Row;
    }
    EXPECT_NE(Lines[6].find("Free software of the MERIDOX developers"), std::string::npos);
  }
  std::vector<std::string> Copied = ScreenAfter("<Ctrl-C>");
  EXPECT_EQ(Cells(Copied[21], 32, 46), " Screen copied ");
  EXPECT_EQ(WithoutClock("<Ctrl-C><Down>"), WithoutClock("<Down>"));
  EXPECT_EQ(AttributesAfter("<Ctrl-C><Down>"), AttributesAfter("<Down>"));
  // The colour label shown by F9 is part of the copy and goes as it did.
  EXPECT_EQ(WithoutClock("<F9><Ctrl-C><Up>"), WithoutClock("<F9><Up>"));
}

}  // namespace

// The main screen and the main menu as a user sees them, through the script host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/RunMeridox.h"

namespace {

// The item whose first cell shows the highlight bar (white on colour 2), or 0.
int BarItemOn(const std::vector<std::vector<std::string>>& Attributes) {
  // The search goes on after a hit, so that a second bar is reported and not overlooked; the
  // result is then the later item.
  int Found = 0;
  for (int Item = 1; Item <= 12; ++Item) {
    // Items 1 to 6 stand in rows 9 to 14 from column 7, items 7 to 12 in the same rows from column
    // 41. Item 8 gives row 9 + 7 % 6 = 10 in the right column.
    int Row = 9 + (Item - 1) % 6, Column = Item <= 6 ? 7 : 41;
    if (Attributes[Row][Column] == "F2" && Attributes[Row][Column + 1] == "F2") {
      EXPECT_EQ(Found, 0) << "two bars";
      Found = Item;
    }
  }
  return Found;
}

// The options fix the time and the DOS version, so that both texts can be compared exactly.
TEST(MainScreenTest, FirstScreenShowsTitleItemsNoticesAndClock) {
  auto Screen = ScreenAfter("", {"--clock", "14:05:33", "--dos-version", "6.22"});
  ASSERT_EQ(Screen.size(), 30u);
  EXPECT_EQ(
      Cells(Screen[1], 14, 65), "╔" + [] {
        std::string Line;
        for (int i = 0; i < 50; ++i) Line += "═";
        return Line;
      }() + "╗");
  EXPECT_EQ(Cells(Screen[2], 14, 16), "║  ");
  EXPECT_EQ(Cells(Screen[2], 17, 17), "\uFFFD") << "the title's quarters are no glyph of the font";
  EXPECT_EQ(Cells(Screen[9], 7, 38), "(1) Voltage Ratio <> dB / Nepers");
  EXPECT_EQ(Cells(Screen[13], 41, 72), "(B) Parabolic antenna gain  dBi ");
  // Cells counts screen cells, not bytes: the Ω takes several bytes in the dump and still one
  // column, which makes the item 32 cells wide.
  EXPECT_EQ(Cells(Screen[13], 7, 38), "(5) dB mV in  75 Ω  <> dBm      ");
  EXPECT_EQ(Cells(Screen[15], 15, 63), "Press keys 1 - C  or  ←↑↓→ <Enter>   Alt X to end");
  EXPECT_EQ(Cells(Screen[27], 17, 43), "F1 for help and information");
  // Only the first digit of the minor version is shown: 6.22 becomes 6.2.
  EXPECT_EQ(Cells(Screen[27], 48, 61), "DOS 6.2 in use");
  EXPECT_EQ(Cells(Screen[29], 70, 78), " 14:05:33");
  EXPECT_EQ(Cells(Screen[6], 0, 8), "         ");
  EXPECT_NE(Cells(Screen[6], 9, 9), " ") << "the notice line starts at column 9";

  // An attribute is the text colour followed by the colour behind it, each one hexadecimal digit:
  // "D0" is colour 13 on colour 0. These colours come from a second run, started without the
  // options above.
  auto Attributes = AttributesAfter("");
  EXPECT_EQ(BarItemOn(Attributes), 1);
  EXPECT_EQ(Attributes[10][7], "F0") << "items in white on the panel colour";
  EXPECT_EQ(Attributes[15][15], "D0") << "the key hint in colour 13 on the panel";
  EXPECT_EQ(Attributes[27][17], "F2") << "white on the background";
  EXPECT_EQ(Attributes[27][48], "72") << "the DOS version in light grey over the background";
  EXPECT_EQ(Attributes[6][9], "D2") << "the notice in colour 13 over the background";
  EXPECT_EQ(Attributes[29][71], "F2");
  EXPECT_EQ(Attributes[20][40], "22");
}

// No time is given, so the clock has to agree in both dumps as well.
TEST(MainScreenTest, SameKeysGiveTheSameBytes) {
  RunResult First = RunMeridox({"--keys", "<Down><Right>", "--screen-text", "-"});
  RunResult Second = RunMeridox({"--keys", "<Down><Right>", "--screen-text", "-"});
  EXPECT_EQ(First.Status, 0);
  EXPECT_EQ(First.Output, Second.Output);
  // The size cancels out on both sides, which leaves the number of line feeds: exactly 30.
  EXPECT_EQ(First.Output.size() - std::count(First.Output.begin(), First.Output.end(), '\n'), First.Output.size() - 30)
      << "30 lines";
}

// Up and Down run through all twelve items as one ring: 6 leads to 7, 12 to 1 and 1 back to 12.
// Left and Right change the column by six items and stop at the edge, so Right on 7 or 12 and Left
// on 1 do nothing. Each case is a new run that begins on item 1.
TEST(MainScreenTest, ArrowKeysMoveTheBar) {
  struct Case {
    const char* Keys;
    int Item;
  } Cases[] = {
      {"<Up>", 12},
      {"<Up><Down>", 1},
      {"<Up><Down><Down>", 2},
      {"<Down><Down><Down><Down><Down>", 6},
      {"<Down><Down><Down><Down><Down><Down>", 7},
      {"<Right><Up>", 6},
      {"<Right><Down><Down><Down><Down><Down><Down>", 1},
      {"<Left>", 1},
      {"<Right><Right>", 7},
      {"<Right><Left>", 1},
      {"<KP-Down>", 2},
      {"<Right><Down><Down><Down><Down><Down><Right>", 12},
  };
  for (const auto& C : Cases) EXPECT_EQ(BarItemOn(AttributesAfter(C.Keys)), C.Item) << C.Keys;
}

// "0" and "D" lie just outside the item keys 1 to 9 and A to C. The whole screen is compared
// except the clock, which may move on between runs.
TEST(MainScreenTest, KeysTheMenuDoesNotKnowChangeNothing) {
  auto Start = WithoutClock("");
  for (const char* Keys : {"0", "D", "d", "<Esc>", "<Space>", "<Home>", "<End>", "<PgUp>", "<PgDn>", "+", "<F5>"})
    EXPECT_EQ(WithoutClock(Keys), Start) << Keys;
}

// F9 and F10 step the background up and down, F11 and F12 the menu colour. Both wrap within 0 to
// 15: from 15, F9 gives 0, and from 0, F10 gives 15. Without arguments the steps start from 10 and
// 2, hence 11 and 9 for the background and 3 for the menu. The label's attribute tells the two
// pairs apart: F2 for the background, F0 for the menu colour.
TEST(MainScreenTest, ColourKeysLabelTheNewNumber) {
  struct Case {
    const char* Keys;
    std::vector<std::string> Colours;
    const char* Label;
    const char* LabelAttributes;
  } Cases[] = {
      {"<F9>", {}, "Colour 11", "F2"},       {"<F10>", {}, "Colour  9", "F2"}, {"<F9>", {"15"}, "Colour  0", "F2"},
      {"<F10>", {"0"}, "Colour 15", "F2"},   {"<F11>", {}, "Colour  3", "F0"}, {"<F12>", {"5", "0"}, "Colour 15", "F0"},
      {"<F11><F11>", {}, "Colour  4", "F0"},
  };
  for (const auto& C : Cases) {
    auto Screen = ScreenAfter(C.Keys, C.Colours);
    EXPECT_EQ(Cells(Screen[23], 34, 42), C.Label) << C.Keys;
    EXPECT_EQ(AttributesAfter(C.Keys, C.Colours)[23][35], C.LabelAttributes) << C.Keys;
  }
  // The label goes in the pass after the next key, whatever it is.
  EXPECT_EQ(Cells(ScreenAfter("<F9>x")[23], 34, 42), "         ");
  // Blank text alone could leave a bar behind, so the colour must be back to the background too.
  EXPECT_EQ(AttributesAfter("<F9>x")[23][35], "22");
}

TEST(MainScreenTest, BadOptionsAreClearErrors) {
  RunResult Unknown = RunMeridox({"--frobnicate"});
  EXPECT_EQ(Unknown.Status, 2);
  EXPECT_NE(Unknown.Errors.find("--frobnicate"), std::string::npos);
  RunResult BadKey = RunMeridox({"--keys", "12<Bogus>3"});
  EXPECT_EQ(BadKey.Status, 2);
  // The message has to name the key that is unknown, not merely say that the script is bad.
  EXPECT_NE(BadKey.Errors.find("<Bogus>"), std::string::npos);
  RunResult Help = RunMeridox({"--help"});
  EXPECT_EQ(Help.Status, 0);
  EXPECT_NE(Help.Output.find("--keys"), std::string::npos);
  EXPECT_EQ(RunMeridox({"--version"}).Status, 0);
}

TEST(MainScreenTest, HelpTellsOfThisEditionsKeysAndEndsWithTheExitStatuses) {
  RunResult Help = RunMeridox({"--help"});
  for (const char* Key : {"Alt-Enter", "Ctrl-Shift-V", "Ctrl-F then 1-9, 0, -, = types F1-F12"})
    EXPECT_NE(Help.Output.find(Key), std::string::npos) << Key;
  std::vector<std::string> Lines = SplitLines(Help.Output);
  // The six last lines are the heading and five statuses; with fewer lines, End - 6 below would
  // point before the start.
  ASSERT_GE(Lines.size(), 6u);
  std::vector<std::string> Last(Lines.end() - 6, Lines.end());
  EXPECT_EQ(Last[0], "Exit status:");
  const char* Statuses[] = {"0", "1", "2", "3", "other"};
  // A status line begins with two blanks and the name filled up to seven characters: "other" gets
  // two blanks more, "0" gets six.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Last[i + 1].substr(0, 9), "  " + (Statuses[i] + std::string(7, ' ')).substr(0, 7));
  // The statuses are those that runs give.
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
  };
  // The blank in some scripts is the key that the message screen of a failed check waits for.
  // Status 2 stands for two causes, a bad option and too old a DOS.
  const Case Cases[] = {
      {{"--keys", "<Alt-X>"}, 0},
      {{"--keys", "", "--screen-text", "/nonexistent/screen.txt"}, 1},
      {{"--keys", " ", "--dos-version", "3.30"}, 2},
      {{"--frobnicate"}, 2},
      {{"--keys", " ", "--display-code", "2"}, 3},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(RunMeridox(C.Arguments).Status, C.Status) << C.Arguments[0] << " " << C.Arguments[1];
}

// With no display to open and no terminal to run in, the message names
// every way that is left: a terminal, a key script, and one calculation.
TEST(MainScreenTest, WithNoTerminalAndNoDisplayTheMessageNamesCalc) {
  // A shell is run in place of the program because the three display variables must be removed and
  // standard input taken from /dev/null. The single quotes keep a path with blanks in one piece.
  RunResult Run = RunMeridox(
      {"-c", std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + MERIDOX_EXE + "' </dev/null"}, "",
      "/bin/sh");
  EXPECT_EQ(Run.Status, 2);
  std::vector<std::string> Lines = SplitLines(Run.Errors);
  ASSERT_EQ(Lines.size(), 1u) << Run.Errors;
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // beginning of the line.
  EXPECT_EQ(Lines[0].rfind("meridox: no display for the window", 0), 0u) << Lines[0];
  for (const char* Way : {"--terminal", "--keys", "--calc"}) EXPECT_NE(Lines[0].find(Way), std::string::npos) << Way;
}

// --help tells of the terminal's view of a terminal with fewer rows, and of
// the tmux setting that lets the copy keys' OSC 52 through.
TEST(MainScreenTest, HelpTellsOfTheTerminalsViewAndTmuxsClipboard) {
  RunResult Help = RunMeridox({"--help"});
  for (const char* Part : {"fewer than 30 rows", "mouse wheel", "F8", "set -g set-clipboard on"})
    EXPECT_NE(Help.Output.find(Part), std::string::npos) << Part;
}

TEST(MainScreenTest, ShortOptionsLeaveNegativeColoursAlone) {
  RunResult Help = RunMeridox({"-h"}), Version = RunMeridox({"-V"});
  EXPECT_EQ(Help.Status, 0);
  EXPECT_EQ(Help.Output, RunMeridox({"--help"}).Output);
  EXPECT_EQ(Version.Status, 0);
  EXPECT_EQ(Version.Output, RunMeridox({"--version"}).Output);
  // The two literals are joined when compiling, so MERIDOX_VERSION has to be a string literal.
  // With no output at all, at(0) throws and fails the test instead of reading past the end.
  EXPECT_EQ(SplitLines(Version.Output).at(0), "meridox " MERIDOX_VERSION);
  EXPECT_NE(Version.Output.find("General Public License, version 2 or"), std::string::npos);
  // -5 is 11 in its low four bits: the same picture as "11 3" (the palette
  // shows only in the picture).
  TemporaryDirectory Directory;
  // Every call writes to the same path and returns the bytes before the next call overwrites them.
  // A run that failed could leave the earlier picture in place, which the status check brings to
  // light.
  auto Picture = [&](std::vector<std::string> Colours) {
    std::string Path = Directory.Path + "/screen.png";
    std::vector<std::string> Arguments = {"--keys", "", "--screenshot", Path};
    Arguments.insert(Arguments.end(), Colours.begin(), Colours.end());
    EXPECT_EQ(RunMeridox(Arguments).Status, 0);
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(Picture({"-5", "3"}), Picture({"11", "3"}));
  // Without this, the line above would also pass if the colour arguments were ignored.
  EXPECT_NE(Picture({"-5", "3"}), Picture({}));
}

}  // namespace

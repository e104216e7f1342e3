// The calculator window and its line editor, as a user sees them through the
// script host.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/RunMeridox.h"

namespace {

// Each call runs the program afresh. Both ends count, so 43..66 is the 24 cells that the cursor
// can reach.
std::string Row(const std::string& Keys, int Line, int From = 43, int To = 66) {
  return Cells(ScreenAfter(Keys)[Line], From, To);
}

// The row whose label shows the highlight bar.
int CurrentRowOf(const std::string& Keys) {
  auto Attributes = AttributesAfter(Keys);
  // Found stays 0 without a bar and turns to -1 for good at a second one; neither is a row 21..23,
  // so both fail the comparison.
  int Found = 0;
  for (int Line = 21; Line <= 23; ++Line)
    if (Attributes[Line][26] == "F2") Found = Found ? -1 : Line;
  return Found;
}

TEST(CalculatorWindowTest, OpeningShowsTheBoxLabelsLimitsAndValues) {
  auto Screen = ScreenAfter("3");
  // The frame's 59 cells, 10..68, are two corners and 57 bars. A bar is several bytes in UTF-8, so
  // std::string(57, ...) cannot repeat it.
  EXPECT_EQ(
      Cells(Screen[20], 10, 68), "╔" + [] {
        std::string L;
        for (int i = 0; i < 57; ++i) L += "═";
        return L;
      }() + "╗");
  EXPECT_EQ(Cells(Screen[21], 10, 68), "║ 1E-16 to 1E10 .. Power (units)  1.000 W                 ║");
  EXPECT_EQ(Cells(Screen[22], 10, 68), "║  -130 to +130 Reference to 1mW  30.00 dBm               ║");
  EXPECT_EQ(Cells(Screen[23], 10, 68), "║  -160 to +100 Reference to 1 W 0.0000 dBW               ║");
  EXPECT_EQ(Cells(Screen[24], 10, 68), "║ ♫                                          Esc for menu ║");
  EXPECT_EQ(
      Cells(Screen[25], 10, 68), "╚" + [] {
        std::string L;
        for (int i = 0; i < 57; ++i) L += "═";
        return L;
      }() + "╝");
  auto Attributes = AttributesAfter("3");
  EXPECT_EQ(Attributes[21][26], "F2") << "the current field's label on the highlight bar";
  EXPECT_EQ(Attributes[22][26], "F0");
  EXPECT_EQ(Attributes[21][44], "F0");
  EXPECT_EQ(Attributes[19][30], "02") << "the three lines of colour 0 above the box";
  EXPECT_EQ(Attributes[18][30], "22");
}

TEST(CalculatorWindowTest, ResultLinesAndTheAOfCalculatorTen) {
  EXPECT_EQ(Row("4", 24, 24, 54), "  Power ref to 1 W -16.99 dBW  ");
  EXPECT_EQ(Row("A", 23, 12, 41), "   Isotropic antenna path loss");
  // In calculator 4 these 18 cells hold "  Power ref to 1 W"; blanks show that calculator 1 draws
  // no such label.
  EXPECT_EQ(Row("1", 24, 24, 41), std::string(18, ' ')) << "no result line";
}

// The leading 3 opens the window with " 1.000 W" from column 43 on and the cursor on 44, not on
// the first column.
TEST(CalculatorWindowTest, TypingOverwritesOrInserts) {
  struct Case {
    const char* Keys;
    const char* Shown;  // columns 43..54 of row 21
  } Cases[] = {
      {"35", " 5.000 W    "},
      {"3<Ins>5", " 51.000 W   "},
      {"3<Ins>5<Ins>6", " 56.000 W   "},
      {"3<Home><Del>", "1.000 W     "},
      {"3<Backspace>", "1.000 W     "},
      {"3<Home><Backspace>", " 1.000 W    "},
      {"3<Right><Right><Del><Del>", " 1.0 W      "},
      {"3<Left>7", "71.000 W    "},
      {"32.5k", " 2.5k0 W    "},
  };
  // In "3<Ins>5<Ins>6" the 5 pushes the 1 to column 45 and the second Ins ends inserting, so the 6
  // replaces that 1: 56.000.
  for (const auto& C : Cases) EXPECT_EQ(Row(C.Keys, 21, 43, 54), C.Shown) << C.Keys;
}

// End puts the cursor behind the last character in columns 44..65, or on 44 when they are blank.
// Typing alone does not pass 65.
TEST(CalculatorWindowTest, EndFindsTheEndOfTheText) {
  std::string Blanks(22, ' ');
  EXPECT_EQ(Row("3" + Blanks + "<End>7", 21, 43, 46), " 7  ") << "columns 44..65 blank: column 44";
  EXPECT_EQ(Row("3<Home>9" + Blanks + "<End>7", 21, 43, 46), "97  ") << "column 43 is not examined";
  std::string Ones(22, '1');
  EXPECT_EQ(Row("3" + Ones + "<End>2", 21, 64, 67), "112 ") << "past a character at 65: column 66";
  EXPECT_EQ(Row("3" + Ones + "<End>2<Right>4", 21, 64, 67), "114 ") << "the cursor stays at 66";
  // Had the 2 moved the cursor on to 67, Left would stop at 66 and the 3 would replace the 2.
  EXPECT_EQ(Row("3" + Ones + "<End>2<Left>3", 21, 64, 67), "132 ");
}

TEST(CalculatorWindowTest, ColumnSixtyFiveIsTheLastToTakeAShift) {
  std::string Ones(21, '1');  // columns 44..64, the cursor then at 65
  EXPECT_EQ(Row("3" + Ones + "<Ins>9", 21, 63, 67), "119  ") << "no gap opened at 65";
  EXPECT_EQ(Row("3" + Ones + "98", 21, 63, 67), "118  ") << "the cursor stays at 65";
  // The 21 inserted ones push "1.000 W" right until its 1 is on 65 and its point on 66. The 9 then
  // replaces the 1; a shift would have put the 1 over the point.
  EXPECT_EQ(Row("3<Ins>" + Ones + "9", 21, 63, 67), "119. ") << "inserting pushed the old text up to 66";
}

TEST(CalculatorWindowTest, UpAndDownWrapOverTheEditableRows) {
  struct Case {
    const char* Keys;
    int Line;
  } Cases[] = {{"1", 21},       {"1<Up>", 23},         {"1<Down>", 22}, {"1<Down><Down><Down>", 21}, {"A<Up>", 22},
               {"A<Down>", 22}, {"A<Down><Down>", 21}, {"7<Up>", 22},   {"C<Up><Up>", 21},           {"8<Up>", 23}};
  // From 21, Up leads to 23 in calculators 1 and 8 but to 22 in A and 7, whose third row is passed
  // over.
  for (const auto& C : Cases) EXPECT_EQ(CurrentRowOf(C.Keys), C.Line) << C.Keys;
}

TEST(CalculatorWindowTest, EachRowAcceptsOnlyItsCharacters) {
  struct Case {
    const char* Keys;
    const char* Without;  // the same keys without the character in question
  } Ignored[] = {{"3<Down>k", "3<Down>"},
                 {"7E", "7"},
                 {"1+", "1"},
                 {"3+", "3"},
                 {"6E", "6"},
                 {"3W<Down>W", "3W<Down>"},
                 {"5W", "5"},
                 {"4<Down>V", "4<Down>"},
                 {"1x", "1"},
                 {"9E", "9"}};
  // The extra key moves the clock on, so that row is left out; the other rows must match in full.
  for (const auto& C : Ignored) EXPECT_EQ(WithoutClock(C.Keys), WithoutClock(C.Without)) << C.Keys;
  struct Accepted {
    const char* Keys;
    int Line;
    const char* Text;  // from column 44
  } Accepted[] = {{"3k", 21, "k"}, {"7<Down>E", 22, "E"}, {"3W", 21, "W"}, {"4V", 21, "V"}, {"4<Down>E", 22, "E"},
                  {"3u", 21, "µ"}, {"3M", 21, "M"},       {"3m", 21, "m"}, {"1e", 21, "E"}};
  // The letter lands on column 44, where the cursor starts: u shows as µ and e as E, while m and M
  // stay distinct.
  for (const auto& C : Accepted) EXPECT_EQ(Row(C.Keys, C.Line, 44, 44), C.Text) << C.Keys;
}

TEST(CalculatorWindowTest, EscRestoresTheMainScreenAndKeepsTheBar) {
  auto Attributes = AttributesAfter("5<Esc>");
  for (int Line = 19; Line <= 25; ++Line)
    for (int Column = 8; Column <= 70; ++Column) ASSERT_EQ(Attributes[Line][Column], "22") << Line << "," << Column;
  EXPECT_EQ(Attributes[13][7], "F2") << "the bar stays on item 5";
  EXPECT_EQ(WithoutClock("2<Esc>5<Esc>"), WithoutClock("5<Esc>"));
}

TEST(CalculatorWindowTest, BeepMarkFollowsF12AtOnceAndAcrossWindows) {
  EXPECT_EQ(Row("3", 24, 12, 12), "♫");
  EXPECT_EQ(Row("3<F12>", 24, 12, 12), " ");
  // The setting outlives the window: F12 pressed in calculator 3 still holds in 8.
  EXPECT_EQ(Row("3<F12><Esc>8", 24, 12, 12), " ");
  EXPECT_EQ(Row("3<F12><F12>", 24, 12, 12), "♫");
}

TEST(CalculatorWindowTest, ColourKeysDoNothingInTheWindow) {
  EXPECT_EQ(WithoutClock("3<F9><F10><F11>"), WithoutClock("3"));
  // A change of colours alone would leave the text equal, so the colour grid is compared too.
  EXPECT_EQ(AttributesAfter("3<F9><F10><F11>"), AttributesAfter("3"));
}

TEST(CalculatorWindowTest, AltXEndsFromTheWindow) {
  RunResult Result = RunMeridox({"--keys", "35<Alt-X>", "--screen-text", "-"});
  EXPECT_EQ(Result.Status, 0);
}

}  // namespace

namespace {

// Rows 20..25 of each of the twelve windows as it opens, checked by hand
// against the catalogue and the worked examples.
TEST(CalculatorWindowTest, EachWindowAsItOpens) {
  std::ifstream In(std::string(MERIDOX_SOURCE_DIR) + "/tests/window/golden/windows.txt");
  ASSERT_TRUE(In) << "golden file";
  std::string Line, Key;
  std::map<std::string, std::vector<std::string>> Expected;
  while (std::getline(In, Line)) {
    // A "== " line names the keys that open a window, and the lines up to the next one are its
    // rows. Rows before the first heading would go under an empty key and make the count 13, not
    // 12.
    if (Line.rfind("== ", 0) == 0)
      Key = Line.substr(3);
    else
      Expected[Key].push_back(Line);
  }
  ASSERT_EQ(Expected.size(), 12u);
  for (const auto& [Keys, Rows] : Expected) {
    auto Screen = ScreenAfter(Keys);
    std::vector<std::string> Window(Screen.begin() + 20, Screen.begin() + 26);
    EXPECT_EQ(Window, Rows) << "calculator " << Keys;
    auto Attributes = AttributesAfter(Keys);
    EXPECT_EQ(Attributes[21][41], "F2") << Keys;
    EXPECT_EQ(Attributes[22][41], "F0") << Keys;
    EXPECT_EQ(Attributes[23][41], "F0") << Keys;
  }
}

}  // namespace

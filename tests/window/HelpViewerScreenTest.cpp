// The help viewer and MERIDOX.DOC as a user meets them, through the script
// host: the pages, the keys, the colours, the confirmation and the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>

#include "support/RunMeridox.h"
#include "window/HelpFixture.h"

namespace {

// Built on the first call and then shared, so the tests that compare lines or file bytes measure
// against the same 192 strings.
const std::vector<std::string>& Document() {
  static const std::vector<std::string> Lines = BuiltHelpLines();
  return Lines;
}

// Highlighted lines are not drawn from the program's own font, so ExpectPage passes the negated
// result to ShownHelpLine: a '#' in them stays '#', while in other lines it becomes the note
// glyph.
bool Highlighted(int Line) {
  return std::find(std::begin(HighlightedHelpLines), std::end(HighlightedHelpLines), Line) !=
         std::end(HighlightedHelpLines);
}

// Rows 1..27, columns 1..77 show document lines Top..Top + 26.
void ExpectPage(const std::vector<std::string>& Screen, int Top, const std::string& Keys) {
  // The loop below indexes rows up to 27, so a dump of another size must stop here.
  ASSERT_EQ(Screen.size(), 30u) << Keys;
  for (int Row = 0; Row < 27; ++Row) {
    int Line = Top + Row;
    EXPECT_EQ(Cells(Screen[Row + 1], 1, 77), ShownHelpLine(Document()[Line], !Highlighted(Line)))
        << Keys << ": row " << Row + 1 << " should show line " << Line;
  }
}

// These are 62 characters, matching columns 7 to 68, but 66 bytes, because each arrow takes three
// in UTF-8. Cells has to count characters.
const std::string HintText = "Use Page Up/Down, Home/End, ↑↓ or Space Bar, other key to exit";

TEST(HelpViewerScreenTest, FirstF1ShowsTheFirstPageInItsColoursOverTheMainScreen) {
  auto Screen = ScreenAfter("<F1>");
  ExpectPage(Screen, 0, "<F1>");
  EXPECT_EQ(Cells(Screen[29], 7, 68), HintText);
  auto Main = ScreenAfter("");
  // The page covers columns 1 to 77 only, so column 0 and columns 78 and 79 must still hold what
  // the main screen had there.
  for (int Row = 1; Row <= 27; ++Row) {
    EXPECT_EQ(Cells(Screen[Row], 0, 0), Cells(Main[Row], 0, 0)) << "row " << Row;
    EXPECT_EQ(Cells(Screen[Row], 78, 79), Cells(Main[Row], 78, 79)) << "row " << Row;
  }
  EXPECT_EQ(Screen[0], Main[0]) << "row 0 stays the caller's";
  EXPECT_EQ(Screen[28], Main[28]);
  EXPECT_EQ(Cells(Screen[29], 0, 6), Cells(Main[29], 0, 6));

  auto Attributes = AttributesAfter("<F1>");
  EXPECT_EQ(Attributes[1][1], "A0") << "the title line in colour 10";
  EXPECT_EQ(Attributes[3][1], "F0") << "an ordinary line in white";
  EXPECT_EQ(Attributes[17][1], "D0") << "the heading of line 16 in colour 13";
  EXPECT_EQ(Attributes[29][7], "D0") << "the hint in colour 13";
}

TEST(HelpViewerScreenTest, PagingKeysShowTheirPage) {
  const std::string TenDowns = [] {
    std::string Keys;
    for (int i = 0; i < 10; ++i) Keys += "<Down>";
    return Keys;
  }();
  // Top is the document line expected on screen row 1. Each Down moves it by one, so ten of them
  // put it at 10, and PgUp from there must stop at 0 instead of going negative.
  struct Case {
    std::string Keys;
    int Top;
  } Cases[] = {
      {"<F1><End>", 164},
      {"<F1><End><Space>", 0},  // from the last page back to the first
      {"<F1>" + TenDowns + "<PgUp>", 0},
      {"<F1><Down><Esc><F1>", 1},         // reopened from the main menu on the same page
      {"<F1><Down><Down><Esc>1<F1>", 2},  // and from a calculator window
  };
  for (const auto& C : Cases) ExpectPage(ScreenAfter(C.Keys), C.Top, C.Keys);  // End: the sign-off on row 27
}

TEST(HelpViewerScreenTest, AKeyThatIsNotItsOwnClosesIt) {
  // The closing key must leave no trace on the main screen, whether it is a letter, an arrow or a
  // modifier pressed alone.
  const auto MainScreen = WithoutClock("");
  for (const char* Keys : {"<F1><Esc>", "<F1><Left>", "<F1>x", "<F1><RCtrl>"})
    EXPECT_EQ(WithoutClock(Keys), MainScreen) << Keys << ": back on the main screen";
}

TEST(HelpViewerScreenTest, APendingEditIsStoredBeforeThePageIsDrawn) {
  auto Rows = [](const std::string& Keys) {
    auto Screen = ScreenAfter(Keys);
    return std::vector<std::string>(Screen.begin() + 21, Screen.begin() + 24);
  };
  // Leaving the field through F1 must give the same rows 21 to 23 as Enter does.
  EXPECT_EQ(Rows("35<F1><Esc>"), Rows("35<Enter>"));
  // Without this check the one above would also pass if storing the edit changed nothing in these
  // rows.
  EXPECT_NE(Rows("35<F1><Esc>"), Rows("35")) << "the other fields follow the edit";
}

// Runs meridox with Keys in Directory and returns the screen text.
std::vector<std::string> ScreenIn(const std::string& Directory, const std::string& Keys) {
  // The run works in Directory, so a MERIDOX.DOC it saves lands there. The "-" sends the screen
  // dump to standard output, which is split into rows.
  return SplitLines(RunMeridox({"--keys", Keys, "--screen-text", "-"}, Directory).Output);
}

// Directory order is unspecified, so comparing the result with a fixed list is reliable only for a
// single entry.
std::vector<std::string> Entries(const std::string& Directory) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Directory)) Names.push_back(Entry.path().filename());
  return Names;
}

const std::string Confirmation = " Saved MERIDOX.DOC ";

TEST(HelpFileScreenTest, SOrWWritesTheDocumentAndSaysSo) {
  for (const char* Keys : {"<F1>W", "<F1><End>s"}) {
    // A new directory for each key script, so that the Entries check sees only what this run left
    // behind.
    TemporaryDirectory Directory;
    auto Screen = ScreenIn(Directory.Path, Keys);
    ASSERT_EQ(Screen.size(), 30u) << Keys;
    EXPECT_EQ(Cells(Screen[28], 30, 48), Confirmation) << Keys;
    EXPECT_EQ(Entries(Directory.Path), std::vector<std::string>{"MERIDOX.DOC"}) << Keys << ": no scratch file left";
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of some 15,000 bytes.
    EXPECT_TRUE(FileBytes(Directory.Path + "/MERIDOX.DOC") == ExpectedHelpFile(Document())) << Keys;
  }
  TemporaryDirectory Directory;  // the colours, from a run that writes its file there too
  std::vector<std::vector<std::string>> Attributes;
  std::istringstream In(RunMeridox({"--keys", "<F1>W", "--screen-attrs", "-"}, Directory.Path).Output);
  for (std::string Line; std::getline(In, Line);) {
    std::istringstream Pairs(Line);
    Attributes.emplace_back(std::istream_iterator<std::string>(Pairs), std::istream_iterator<std::string>());
  }
  ASSERT_EQ(Attributes.size(), 30u);
  EXPECT_EQ(Attributes[28][30], "33") << "the bar of colour 3";
  EXPECT_EQ(Attributes[28][31], "F3") << "white on it";
  // The bar fills columns 30 to 48, so column 49 must already look like its neighbour 50.
  EXPECT_EQ(Attributes[28][49], Attributes[28][50]) << "the bar ends after 19 cells";
}

TEST(HelpFileScreenTest, TheFileHas191LinesOf77CharactersAndCrLf) {
  TemporaryDirectory Directory;
  ScreenIn(Directory.Path, "<F1>W");
  std::string File = FileBytes(Directory.Path + "/MERIDOX.DOC");
  // 77 characters and CR LF make 79 bytes a line, 15,089 in all; one extra closing byte would fail
  // here. The size also keeps each substr below within the file.
  ASSERT_EQ(File.size(), 191u * 79u) << "no end-of-file mark";
  const std::set<int> BlankLines = {1,  15, 29,  35,  45,  47,  52,  56,  61,  67,  78,  86,
                                    91, 96, 101, 108, 123, 128, 143, 151, 163, 172, 178, 189};
  for (int Line = 0; Line < 191; ++Line) {
    std::string Text = File.substr(79 * Line, 79);
    EXPECT_EQ(Text.substr(77), "\r\n") << "line " << Line;
    EXPECT_EQ(Text.find_first_of("\r\n"), 77u) << "line " << Line;
    // Only the listed lines are checked for blanks; a blank line missing from the set goes
    // unnoticed here.
    if (BlankLines.count(Line)) {
      EXPECT_EQ(Text.substr(0, 77), std::string(77, ' ')) << "line " << Line;
    }
  }
  EXPECT_EQ(File.substr(0, 11), "MERIDOX.EXE");
  EXPECT_EQ(File.substr(190 * 79, 21), "T.W.K. 10th Nov  2010");
}

// The pages as one text, for what must be said somewhere on them.
std::string PageText(const std::string& Keys) {
  // Rows are joined by newlines, so a phrase is found only if it stands whole on one row.
  std::string Text;
  for (const std::string& Row : ScreenAfter(Keys)) Text += Row + "\n";
  return Text;
}

TEST(HelpViewerScreenTest, TheFirstPageTellsOfTheKeysOnlyThisEditionHas) {
  std::string FirstPage = PageText("<F1>");
  for (const char* Key : {"Alt-Enter", "Ctrl-Shift-V", "Ctrl-F followed by 1 to 9, 0,", "- or = gives F1 to F12"})
    EXPECT_NE(FirstPage.find(Key), std::string::npos) << Key;
}

TEST(HelpViewerScreenTest, TheDishParagraphQuotesWhatCalculatorBShows) {
  // Calculator B opens on its own example: a 10 m dish at 1296 MHz.
  std::vector<std::string> Calculator = ScreenAfter("B");
  // The beamwidth is read from the calculator's screen and then sought in the help, so the two
  // must change together.
  std::string Gain = Cells(Calculator[23], 44, 52), Beamwidth = Cells(Calculator[24], 44, 48);
  ASSERT_EQ(Gain, "40.11 dBi");
  std::string LastPage = PageText("<F1><End>");
  for (const std::string& Said : {Gain + " and", Beamwidth + " degrees for a 10 m dish at 1296 MHz",
                                  std::string("7 x pi x r^2 / wavelength^2"), std::string("7 / (4 x pi)")})
    EXPECT_NE(LastPage.find(Said), std::string::npos) << Said;
  // 7 / (4 x pi) is about 0.557: the quoted gain 7 x pi x r^2 / wavelength^2 divided by the ideal
  // 4 x pi^2 x r^2 / wavelength^2.
  EXPECT_EQ(LastPage.find("0.55 x"), std::string::npos) << "an efficiency the calculator does not use";
}

TEST(HelpFileScreenTest, WTwiceRewritesTheSameFileAndConfirmsAgain) {
  TemporaryDirectory Directory;
  ScreenIn(Directory.Path, "<F1>W");
  std::string Once = FileBytes(Directory.Path + "/MERIDOX.DOC");
  // Spoils the saved file first; otherwise the comparison would pass even if the next run wrote
  // nothing. Equal bytes then show that the old text is gone and the second W appended nothing.
  PutFile(Directory.Path + "/MERIDOX.DOC", "an older copy");
  auto Screen = ScreenIn(Directory.Path, "<F1>WW");
  EXPECT_TRUE(FileBytes(Directory.Path + "/MERIDOX.DOC") == Once);
  EXPECT_EQ(Cells(Screen[28], 30, 48), Confirmation);
  auto Later = ScreenIn(Directory.Path, "<F1>W<Down>");
  EXPECT_EQ(Cells(Later[28], 30, 48), std::string(19, ' ')) << "the next key takes the confirmation away";
}

TEST(HelpFileScreenTest, ASymbolicLinkNamedMeridoxDocIsReplacedNotFollowed) {
  TemporaryDirectory Directory;
  PutFile(Directory.Path + "/elsewhere.txt", "not to be touched");
  // The relative target resolves from the link's own directory, so it names the elsewhere.txt
  // written just above.
  std::filesystem::create_symlink("elsewhere.txt", Directory.Path + "/MERIDOX.DOC");
  auto Screen = ScreenIn(Directory.Path, "<F1>W");
  EXPECT_EQ(Cells(Screen[28], 30, 48), Confirmation);
  // symlink_status looks at the entry itself. Following the link would report a regular file even
  // if the link were still there.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Directory.Path + "/MERIDOX.DOC")));
  EXPECT_TRUE(FileBytes(Directory.Path + "/MERIDOX.DOC") == ExpectedHelpFile(Document()));
  EXPECT_EQ(FileBytes(Directory.Path + "/elsewhere.txt"), "not to be touched");
}

}  // namespace

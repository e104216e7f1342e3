// The exit handler's screens, through the script host: failed start-up
// checks, run-time errors, and the silent normal end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/RunMeridox.h"

namespace {

// Text and colours come from two separate starts of the program with the same arguments, and
// Status is that of the text run.
struct ExitRun {
  int Status;
  std::vector<std::string> Screen;
  std::vector<std::string> Attributes;
};

// Starts the program twice, since each dump goes to standard output and one run is asked for one
// dump. Extra goes behind the four fixed arguments, so places 2 and 3 stay the dump option and its
// target. The default key "x" answers the wait of a message screen.
ExitRun RunToExit(const std::vector<std::string>& Extra, const std::string& Keys = "x",
                  const std::string& Executable = MERIDOX_EXE) {
  std::vector<std::string> Arguments = {"--keys", Keys, "--screen-text", "-"};
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  RunResult Text = RunMeridox(Arguments, "", Executable);
  Arguments[3] = "-";
  // The rest of the arguments stays as it was, keys included, so the second run takes the same
  // path to the same screen.
  Arguments[2] = "--screen-attrs";
  RunResult Attributes = RunMeridox(Arguments, "", Executable);
  ExitRun Run{Text.Status, {}, {}};
  Run.Screen = SplitLines(Text.Output);
  Run.Attributes = SplitLines(Attributes.Output);
  return Run;
}

TEST(ExitScreenTest, OldDosShowsItsReasonInTextMode) {
  ExitRun Run = RunToExit({"--dos-version", "3.30"});
  EXPECT_EQ(Run.Status, 2);
  ASSERT_EQ(Run.Screen.size(), 25u) << "the 25-row text mode of start-up";
  EXPECT_EQ(Cells(Run.Screen[6], 27, 52), " Needs DOS 4.0 or higher  ");
  EXPECT_EQ(Cells(Run.Screen[8], 30, 48), "Programme can't run");
  EXPECT_EQ(Cells(Run.Screen[13], 33, 43), "Press a key");
  EXPECT_EQ(Cells(Run.Screen[0], 0, 79), std::string(80, ' '));
  // The attribute dump takes three characters for a cell, two digits and a separator, so cell 28
  // starts at character 84. Column 27 holds the blank that pads the reason; 28 is its first
  // letter.
  EXPECT_EQ(Run.Attributes[6].substr(3 * 28, 2), "F0") << "white on colour 0, which shows the background";
}

// The second case fails both checks and must give the DOS reason and status 2, which proves that
// the DOS version is looked at before the display. Reasons are padded to the 26 cells of columns
// 27 to 52.
TEST(ExitScreenTest, EachFailedCheckHasItsScreen) {
  struct Case {
    std::vector<std::string> Settings;
    int Status;
    const char* Reason;
  } Cases[] = {
      {{"--display-code", "7"}, 3, "Needs a VGA colour monitor"},
      {{"--dos-version", "3.30", "--display-code", "7"}, 2, " Needs DOS 4.0 or higher  "},
  };
  for (const auto& C : Cases) {
    ExitRun Run = RunToExit(C.Settings);
    EXPECT_EQ(Run.Status, C.Status);
    ASSERT_EQ(Run.Screen.size(), 25u);
    EXPECT_EQ(Cells(Run.Screen[6], 27, 52), C.Reason);
    EXPECT_EQ(Cells(Run.Screen[8], 30, 48), "Programme can't run");
  }
}

TEST(ExitScreenTest, AlteredProgramFileIsRefused) {
  TemporaryDirectory Directory;
  std::string Copy = Directory.Path + "/meridox";
  std::filesystem::copy_file(MERIDOX_EXE, Copy);
  // The copy has to start before it is altered; otherwise a refusal could come from the copying or
  // the new place and not from the changed byte.
  EXPECT_EQ(RunToExit({}, "", Copy).Status, 0) << "an unchanged copy starts";
  std::string Bytes;
  {
    std::ifstream In(Copy, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  // A text that --help prints is a harmless place to change: one letter goes from capital to
  // small, the length and all offsets stay, and the file still loads far enough to check itself.
  size_t At = Bytes.find("A decibel calculator for radio amateurs");  // the --help text
  ASSERT_NE(At, std::string::npos);
  Bytes[At] = 'a';
  {
    // Truncating and rewriting the existing file keeps its permissions, so the copy can still be
    // executed.
    std::ofstream Out(Copy, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  }
  ExitRun Run = RunToExit({}, "x", Copy);
  EXPECT_EQ(Run.Status, 1);
  ASSERT_EQ(Run.Screen.size(), 25u);
  EXPECT_EQ(Cells(Run.Screen[6], 27, 52), " MERIDOX.EXE has a virus! ");
  // Row 8 stays blank here, where the failed DOS and display checks write "Programme can't run".
  EXPECT_EQ(Cells(Run.Screen[8], 0, 79), std::string(80, ' '));
  EXPECT_EQ(Cells(Run.Screen[13], 33, 43), "Press a key");
}

// The fault key raises the error and the "x" after it answers the crash screen. The number of the
// error is also the exit status, which works because all three fit in the eight bits a status has.
TEST(ExitScreenTest, FloatingPointFaultsReachTheCrashScreen) {
  struct Case {
    const char* Keys;
    int Status;
    const char* Name;
  } Cases[] = {{"<Fault-205>x", 205, "Floating point overflow"},
               {"<Fault-200>x", 200, "Divide by zero"},
               {"<Fault-207>x", 207, "Invalid floating point operation"}};
  for (const auto& C : Cases) {
    ExitRun Run = RunToExit({}, C.Keys);
    EXPECT_EQ(Run.Status, C.Status);
    ASSERT_EQ(Run.Screen.size(), 30u) << "shown on the graphics screen";
    EXPECT_EQ(Cells(Run.Screen[6], 27, 52), "The programme has crashed!");
    EXPECT_EQ(Cells(Run.Screen[10], 27, 37), "Error = " + std::to_string(C.Status));
    // Cells takes its last column inclusively, so a name of 23 characters such as "Floating point
    // overflow" is read from 39 to 38 + 23 = 61.
    EXPECT_EQ(Cells(Run.Screen[10], 39, 38 + static_cast<int>(strlen(C.Name))), C.Name);
    EXPECT_EQ(Cells(Run.Screen[8], 27, 42), "Error Address = ");
    EXPECT_EQ(Cells(Run.Screen[8], 48, 48), ":");
    // Each half right-aligned in three cells or more (a half below 100 starts
    // with blanks), the high one from column 43, the low one from 49.
    auto Number = [](const std::string& Text) {
      // Blanks may only lead: " 12" passes, while "1 2" and three blanks fail.
      size_t First = Text.find_first_not_of(' ');
      return First != std::string::npos && Text.find_first_not_of("0123456789", First) == std::string::npos;
    };
    // The address depends on the build, so only its form is tested, not its value.
    EXPECT_TRUE(Number(Cells(Run.Screen[8], 43, 45))) << "the high half, right-aligned from column 43";
    EXPECT_TRUE(Number(Cells(Run.Screen[8], 49, 51))) << "the low half right after the colon";
    EXPECT_EQ(Cells(Run.Screen[13], 33, 43), "Press a key");
  }
}

TEST(ExitScreenTest, MessageScreenUsesTheCurrentBackgroundColour) {
  // Colour 0 shows the background on the message screen; the palette is not in
  // the dumps, so compare two pictures that differ only in the background.
  TemporaryDirectory Directory;
  // F9 moves the background on by one colour before the fault; the other two runs keep the colour
  // of start-up.
  RunMeridox({"--keys", "<F9><Fault-205>x", "--screenshot", Directory.Path + "/a.png"});
  RunMeridox({"--keys", "<Fault-205>x", "--screenshot", Directory.Path + "/b.png"});
  RunMeridox({"--keys", "<Fault-205>x", "--screenshot", Directory.Path + "/c.png"}, "", MERIDOX_EXE);
  auto Read = [](const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  EXPECT_NE(Read(Directory.Path + "/a.png"), Read(Directory.Path + "/b.png"));
  // Two runs with equal keys must give equal pictures, or the difference found above could come
  // from something other than the background.
  EXPECT_EQ(Read(Directory.Path + "/b.png"), Read(Directory.Path + "/c.png"));
}

// No key follows Alt-X in the script, and the screen keeps its 30 rows: a normal end neither shows
// a message nor returns to the 25 rows of the start-up checks.
TEST(ExitScreenTest, AltXEndsWithoutAMessage) {
  ExitRun Run = RunToExit({}, "<Alt-X>");
  EXPECT_EQ(Run.Status, 0);
  ASSERT_EQ(Run.Screen.size(), 30u);
  for (const auto& Line : Run.Screen) EXPECT_EQ(Line, std::string(80, ' '));
  EXPECT_EQ(Run.Attributes[6].substr(0, 2), "00") << "the screen turned to colour 0, the background";
}

}  // namespace

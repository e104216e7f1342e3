// Start-up: the colour numbers of the command line, the DOS version text, the
// order of the checks, and the screen the program comes back to.
#include <gtest/gtest.h>

#include "app/ExitHandler.h"
#include "app/StartUp.h"
#include "console/Furniture.h"
#include "platform/Display.h"
#include "platform/Extended.h"
#include "support/RunMeridox.h"
#include "support/TestHost.h"
#include "window/HelpDocument.h"

namespace {

// Runs the program in-process to its end; frees the document block, which a
// real run keeps to the end of the process.
int RunOnce() {
  int Status = RunProgram();
  delete[] HelpDocument;
  HelpDocument = nullptr;
  return Status;
}

TEST(StartUpTest, ColourNumberConversion) {
  struct Case {
    const char* Text;
    bool Converts;
    int32_t Value;
  } Cases[] = {{"17", true, 17},
               {"-1", true, -1},
               {"$C", true, 12},
               {"$c", true, 12},
               {"32", true, 32},
               {"  5", true, 5},
               {"+7", true, 7},
               {"-$10", true, -16},
               {"", false, 0},
               {"x", false, 0},
               {"7b", false, 0},
               {"+", false, 0},
               {"$", false, 0},
               {"5 ", false, 0},
               {"2147483647", true, 2147483647},
               {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0},
               {"$FFFFFFFF", false, 0},
               {"99999999999999999999", false, 0}};
  for (const Case& C : Cases) {
    int32_t Value = 0;
    EXPECT_EQ(ConvertColourNumber(C.Text, &Value), C.Converts) << '"' << C.Text << '"';
    if (C.Converts) {
      EXPECT_EQ(Value, C.Value) << C.Text;
    }
  }
}

// The colours the program ends up with for some command lines: run it to
// Alt-X in-process and look at the settings.
TEST(StartUpTest, CommandLineSetsTheColours) {
  struct Case {
    std::vector<std::string> Arguments;
    int16_t Background, Menu;
  } Cases[] = {{{}, 10, 2},         {{"17", "-1"}, 1, 15}, {{"$C"}, 12, 2},        {{"32"}, 0, 2},
               {{"x", "4"}, 10, 4}, {{"5", "7b"}, 5, 2},   {{"5", "3", "9"}, 5, 3}};
  for (const Case& C : Cases) {
    TestHost& Host = UseTestHost(false);
    Machine.Arguments = C.Arguments;
    BackgroundColour = 10;
    MenuColour = 2;
    Host.Keys.push_back(0x2D00);  // Alt-X
    EXPECT_EQ(RunOnce(), 0);
    EXPECT_EQ(BackgroundColour, C.Background);
    EXPECT_EQ(MenuColour, C.Menu);
  }
}

TEST(StartUpTest, DosVersionText) {
  struct Case {
    uint8_t Major, Minor;
    const char* Text;
  } Cases[] = {
      {6, 22, "DOS 6.2 in use"}, {5, 0, "DOS 5.0 in use"}, {7, 10, "DOS 7.1 in use"}, {4, 30, "DOS 4.3 in use"}};
  for (const Case& C : Cases) {
    TestHost& Host = UseTestHost(false);
    Machine.DosMajor = C.Major;
    Machine.DosMinor = C.Minor;
    Host.Keys.push_back(0x2D00);
    RunOnce();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DosVersionText.Chars), 14), C.Text);
  }
}

TEST(StartUpTest, NormalEndRestoresTheStartingScreenWithoutWaiting) {
  for (uint8_t Rows : {25, 50}) {
    TestHost& Host = UseTestHost(false);
    Machine.StartRows = Rows;
    PlatformReset();
    Host.Keys.push_back(0x2D00);
    EXPECT_EQ(RunOnce(), 0);  // a wait for a further key would throw
    EXPECT_EQ(Display.Mode, TextMode);
    EXPECT_EQ(Display.TextRows, Rows) << "the ROM font that suits the starting rows";
    EXPECT_EQ(ExitCode, 0);
    EXPECT_EQ(ExitProc, nullptr);
  }
}

// A run that a fault of the arithmetic ended leaves nothing raised behind: in
// the next run a calculator computes and the program ends normally.
TEST(StartUpTest, AFaultedRunLeavesTheNextRunClean) {
  TestHost& Host = UseTestHost(false);
  bool Faulted = false;
  Host.OnPump = [&Faulted] {
    if (Faulted) return;
    Faulted = true;
    (void)(Extended(1) / Extended(0));
  };
  Host.Keys = {0x2D78};  // the key the crash screen waits for
  EXPECT_EQ(RunOnce(), 200);
  EXPECT_FALSE(FaultAddressKnown);
  EXPECT_EQ(ExitCode, 0);

  TestHost& Next = UseTestHost(false);
  Next.Keys = {0x0433, 0x011B, 0x2D00};  // calculator 3, Esc, Alt-X
  EXPECT_EQ(RunOnce(), 0);
  EXPECT_TRUE(Next.Keys.empty());
}

TEST(StartUpTest, ChecksComeInOrderAndEndWithTheirCodes) {
  struct Case {
    uint8_t DosMajor, DisplayCode;
    int Status;
  } Cases[] = {{3, 8, 2}, {7, 7, 3}, {3, 7, 2}, {4, 8, 0}};
  for (const Case& C : Cases) {
    TestHost& Host = UseTestHost(false);
    Machine.DosMajor = C.DosMajor;
    Machine.DosMinor = 30;
    Machine.DisplayCode = C.DisplayCode;
    Host.Keys = {0x2D78, 0x2D00};  // 'x' for the message screen (ignored by the menu), Alt-X
    EXPECT_EQ(RunOnce(), C.Status) << int(C.DosMajor) << " " << int(C.DisplayCode);
    EXPECT_EQ(Host.Keys.size(), C.Status == 0 ? 0u : 1u) << "a message screen waits for one key";
  }
}

}  // namespace

// Keys: the folding of letters, the blinking cursor and the shift-key watch.
#include <gtest/gtest.h>

#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/KeyboardBios.h"
#include "platform/Timer.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

bool LineIs(int Column, int Row, int Line, uint8_t Colour) {
  for (int X = 0; X < 8; ++X)
    if (DisplayPixel(Display, Column * 8 + X, Row * 16 + Line) != Colour) return false;
  return true;
}

TEST(KeyboardTest, GetKeyFoldsTheLettersTheCallersRelyOn) {
  TestHost& Host = UseTestHost();
  struct Case {
    uint8_t Typed, Returned;
  } Cases[] = {{'k', 'k'},  {'K', 'k'},  {'n', 'n'}, {'N', 'n'}, {'p', 'p'}, {'P', 'p'},   {'m', 'm'},  {'M', 'M'},
               {'u', 0xE6}, {'U', 0xE6}, {'e', 'E'}, {'E', 'E'}, {'v', 'V'}, {'V', 'V'},   {'s', 'S'},  {'w', 'W'},
               {'a', 'A'},  {'b', 'B'},  {'c', 'C'}, {'d', 'd'}, {'x', 'x'}, {0x00, 0x00}, {0xE0, 0xE0}};
  for (const Case& C : Cases) {
    Host.Keys.push_back(static_cast<uint16_t>(0x2200 | C.Typed));
    EXPECT_EQ(GetKey(), C.Returned) << int(C.Typed);
    EXPECT_EQ(LastScanCode, 0x22);
  }
}

TEST(KeyboardTest, WaitWithAKeyWaitingTakesOnePassAndLeavesTheKey) {
  TestHost& Host = UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  DrawGlyphs(44, 21, MakeText<1>("7"));
  KeyboardPush(0x0231);
  WaitForKey(44, 21);
  EXPECT_EQ(Host.Pumps, 1);
  EXPECT_EQ(Host.TickCount, 1u);
  EXPECT_EQ(LastTick, 1);
  EXPECT_EQ(KeyboardCount(), 1) << "the key stays for GetKey";
  EXPECT_FALSE(CursorShown);
  EXPECT_EQ(TextColour, 157) << "the clock was drawn";
  CurrentRow = 21;
  ReadCells(43, 1);
  EXPECT_EQ(EntryBuffer.Chars[0], '7') << "the cell is redrawn as it was";
}

TEST(KeyboardTest, CursorBlinksWithAPhaseOfThreeTicksInBothShapes) {
  for (bool Insert : {false, true}) {
    TestHost& Host = UseTestHost();
    ClearWindow(0, 0, 0, 79, 29);
    InsertMode = Insert;
    std::vector<bool> Shown;  // cursor on screen at the start of each pass
    Host.OnPump = [&] {
      Shown.push_back(LineIs(50, 22, 13, 15));
      if (Shown.size() == 1) return;
      EXPECT_EQ(LineIs(50, 22, 0, 15), Insert && Shown.back())
          << "a block fills the cell, an underline only lines 13-14";
      EXPECT_EQ(LineIs(50, 22, 14, 15), Shown.back());
      EXPECT_TRUE(LineIs(50, 22, 12, 0) || Insert);
      if (Shown.size() == 13) Host.Keys.push_back(0x1C0D);
    };
    WaitForKey(50, 22);
    // Ticks 1..12 were read by passes 1..12: ticks 1, 2 even phase (shown), 3..5 odd, 6..8 even, ...
    std::vector<bool> Expected = {false, true, true, false, false, false, true, true, true, false, false, false, true};
    EXPECT_EQ(Shown, Expected) << (Insert ? "insert" : "overwrite");
    EXPECT_TRUE(LineIs(50, 22, 13, 0)) << "the cursor is gone on return";
    InsertMode = false;
  }
}

// Through a whole key wait, whatever the clock's writes do to the text
// position, the platform knows the cell the wait blinks on; once a key is
// there, and while the program works on it (a pause timed on the ticks, as
// the error tone's), it knows of no wait; the next wait is where it parks.
TEST(KeyboardTest, ThePlatformKnowsTheCellOfTheKeyWait) {
  TestHost& Host = UseTestHost();
  ClearWindow(0, 0, 0, 79, 29);
  int Column = -1, Row = -1;
  Host.OnPump = [&] {
    bool Waiting = KeyboardWaitPosition(&Column, &Row);
    if (Host.Pumps == 1) {
      EXPECT_FALSE(Waiting) << "no test for a key yet";
    } else {
      EXPECT_TRUE(Waiting) << "pass " << Host.Pumps;
      EXPECT_EQ(Column, 50);
      EXPECT_EQ(Row, 22);
    }
    if (Host.Pumps == 13) Host.Keys.push_back(0x1C0D);
  };
  WaitForKey(50, 22);
  EXPECT_NE(Display.CursorColumn, 50) << "the clock's string moved the text position on";
  EXPECT_FALSE(KeyboardWaitPosition(&Column, &Row)) << "a key is waiting";
  Host.OnPump = nullptr;
  GetKey();
  for (int Tick = 0; Tick < 5; ++Tick) BiosTicks();
  EXPECT_FALSE(KeyboardWaitPosition(&Column, &Row)) << "the program works on the key";
  Host.OnPump = [&] {
    if (Host.Pumps == 20) Host.Keys.push_back(0x011B);
  };
  WaitForKey(0, 30);
  BiosKeyWaiting();
  EXPECT_FALSE(KeyboardWaitPosition(&Column, &Row));
  GetKey();
  BiosSetCursor(0, 32);
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_TRUE(KeyboardWaitPosition(&Column, &Row));
  EXPECT_EQ(Column, 0);
  EXPECT_EQ(Row, 32);
}

TEST(KeyboardTest, RowThirtyTwoTurnsHeldKeysIntoAKeystroke) {
  struct Case {
    uint16_t Shift;
    bool Ends;
  } Cases[] = {{0x0001, true}, {0x0404, true}, {0x0808, true},  {0x1000, true},  {0x2000, true},
               {0x4000, true}, {0x8000, true}, {0x0104, false}, {0x0208, false}, {0x0302, false}};
  for (const Case& C : Cases) {
    TestHost& Host = UseTestHost();
    Host.HeldShift = C.Shift;
    Host.OnPump = [&] {
      if (Host.Pumps == 20) Host.Keys.push_back(0x011B);  // Esc, if nothing else ended the wait
    };
    WaitForKey(0, 32);
    uint8_t Character = GetKey();
    EXPECT_EQ(Character == 0x1F, C.Ends) << std::hex << C.Shift;
    if (C.Ends) {
      EXPECT_EQ(LastScanCode, 0);
    }
  }
}

TEST(KeyboardTest, TheWatchIsOnlyOnRowThirtyTwo) {
  TestHost& Host = UseTestHost();
  Host.HeldShift = 0x0404;
  Host.OnPump = [&] {
    if (Host.Pumps == 5) Host.Keys.push_back(0x011B);
  };
  WaitForKey(0, 30);
  EXPECT_EQ(GetKey(), 0x1B);
}

}  // namespace

// The platform's own services: the BIOS keyboard buffer, the palette's
// colours, and the clipping of the window clear and of a string write.
#include <gtest/gtest.h>

#include "platform/Display.h"
#include "platform/KeyboardBios.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

// The keys are numbered from 1 to the capacity, so reading back the same numbers shows that a
// refused key neither overwrites the oldest one nor takes a place, whichever of the two calls
// tried to store it.
TEST(KeyBufferTest, HoldsFifteenKeystrokesAndDropsTheSixteenth) {
  UseTestHost();
  for (int Key = 1; Key <= KeyBufferCapacity; ++Key) EXPECT_TRUE(KeyboardPush(static_cast<uint16_t>(Key))) << Key;
  EXPECT_FALSE(KeyboardPush(0x1C0D)) << "full: the BIOS drops it";
  EXPECT_FALSE(BiosStoreKey(0x1C0D));
  EXPECT_EQ(KeyboardCount(), KeyBufferCapacity);
  for (int Key = 1; Key <= KeyBufferCapacity; ++Key) EXPECT_EQ(BiosReadKey(), Key) << "in the order typed";
  EXPECT_EQ(KeyboardCount(), 0);
}

TEST(KeyBufferTest, KeepsItsOrderAcrossTheRingsEnd) {
  UseTestHost();
  // Next numbers the keys going in and Expected those coming out; they meet at the end only if
  // none was lost, doubled or reordered.
  uint16_t Next = 1, Expected = 1;
  // Five in, three out, many times over: head and tail wrap round the ring.
  for (int Round = 0; Round < 20; ++Round) {
    // The count is tested before the push, so Next never advances for a key that would be refused.
    // Each round gains two keys until the sixth goes from 10 to 15 and back to 12; after that,
    // three go in and three come out.
    for (int i = 0; i < 5 && KeyboardCount() < KeyBufferCapacity; ++i) ASSERT_TRUE(KeyboardPush(Next++));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(BiosReadKey(), Expected++);
  }
  while (KeyboardCount() > 0) ASSERT_EQ(BiosReadKey(), Expected++);
  EXPECT_EQ(Expected, Next);
}

TEST(PaletteTest, EgaValuesBecomeTheirRgb) {
  struct Case {
    // Bits 0 to 2 add AA to blue, green and red, bits 3 to 5 add 55 in the same order: 0x14 has
    // bits 2 and 4, giving red AA and green 55.
    uint8_t Value;
    uint32_t Rgb;
  } Cases[] = {
      {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x04, 0xAA0000}, {0x07, 0xAAAAAA},
      {0x08, 0x000055}, {0x10, 0x005500}, {0x20, 0x550000}, {0x14, 0xAA5500}, {0x38, 0x555555},
      {0x3F, 0xFFFFFF}, {0x3E, 0xFFFF55}, {0x09, 0x0000FF}, {0x24, 0xFF0000},
  };
  for (const Case& C : Cases) EXPECT_EQ(EgaToRgb(C.Value), C.Rgb) << std::hex << int(C.Value);
}

TEST(PaletteTest, ARegisterTakesSixBits) {
  UseTestHost();
  BiosSetPaletteRegister(0x13, 0xFF);
  EXPECT_EQ(Display.Palette[3], 0x3F) << "register 13h is register 3; the value's two high bits are dropped";
  // 0x41 loses bit 6 and leaves 0x01.
  BiosSetBorder(0x41);
  EXPECT_EQ(Display.Border, 0x01);
}

// Samples the top left pixel of an 8 by 16 character cell, which a cleared cell or a full block
// (0xDB) sets.
uint8_t Pixel(int Column, int Row) { return DisplayPixel(Display, Column * 8, Row * 16); }

TEST(ClippingTest, TheWindowClearStopsAtTheScreensEdges) {
  UseTestHost();
  BiosClearWindow(4, 78, 28, 200, 200);
  EXPECT_EQ(Pixel(79, 29), 4);
  EXPECT_EQ(Pixel(77, 29), 0);
  // Colour 4 is bit 2 alone, so a spill would show in plane 2.
  EXPECT_EQ(Display.Planes[2][30 * 16 * BytesPerLine], 0) << "nothing below row 29";
  BiosSetMode(TextMode);
  BiosClearWindow(0x1F, 70, 20, 255, 255);
  EXPECT_EQ(Display.Cells[24][79][1], 0x1F);
  EXPECT_EQ(Display.Cells[25][79][1], 0x07) << "row 25 is below a screen of 25 rows";
}

TEST(ClippingTest, AStringWriteDropsWhatFallsPastTheRowOrTheMemory) {
  UseTestHost();
  const uint8_t Text[] = {0xDB, 0xDB, 0xDB};
  BiosWriteString(Text, 3, 78, 0, 2);
  EXPECT_EQ(Pixel(78, 0), 2);
  EXPECT_EQ(Pixel(79, 0), 2);
  EXPECT_EQ(Pixel(0, 1), 0) << "no wrap onto the next row";
  EXPECT_EQ(Display.CursorColumn, 81) << "the text position moves on as the BIOS's does";
  // Colour 2 lives in plane 1, hence the plane checked next.
  BiosWriteString(Text, 3, 0, 60, 2);  // 16 lines of row 60 lie past the 64 KiB of a plane
  EXPECT_EQ(Display.Planes[1][PlaneBytes - 1], 0);
  BiosSetMode(TextMode);
  BiosWriteString(Text, 3, 79, 24, 0x1E);
  EXPECT_EQ(Display.Cells[24][79][0], 0xDB);
  BiosWriteString(Text, 3, 0, 40, 0x1E);
  EXPECT_EQ(Display.Cells[40][0][0], ' ') << "below the 25 rows";
}

}  // namespace

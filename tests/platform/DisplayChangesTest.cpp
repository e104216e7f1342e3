// What the display services mark as changed for the hosts to show.
#include <gtest/gtest.h>

#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/VideoBios.h"
#include "support/TestHost.h"

namespace {

// The marked lines as "line:first-end" items.
std::string Marks() {
  // Ends are exclusive, and a line whose first cell is not below its end is left out. The
  // "everything" flag is printed ahead of the line items, so a result of exactly "everything "
  // also shows that no single line is marked.
  std::string Text;
  if (DisplayChanged.Everything) Text += "everything ";
  for (int Line = DisplayChanged.FirstLine; Line < DisplayChanged.EndLine; ++Line)
    if (DisplayChanged.First[Line] < DisplayChanged.End[Line])
      Text += std::to_string(Line) + ":" + std::to_string(DisplayChanged.First[Line]) + "-" +
              std::to_string(DisplayChanged.End[Line]) + " ";
  return Text;
}

class DisplayChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The marks are cleared last, because blanking the window can itself mark lines and those
    // would show up in the test's result.
    UseTestHost();
    ClearWindow(0, 0, 0, 79, 29);
    DisplayClearChanges();
  }
};

TEST_F(DisplayChangesTest, AGlyphMarksItsCellsLinesAndAnotherRowWidensOnlyItsOwn) {
  DrawGlyphs(10, 2, MakeText<1>("A"));
  std::string Expected;
  for (int Line = 32; Line < 48; ++Line)
    if (BiosFontData[16 * 'A' + Line - 32] != 0) Expected += std::to_string(Line) + ":10-11 ";
  EXPECT_EQ(Marks(), Expected) << "lines where the glyph has no pixels stay as they were";
  DisplayClearChanges();
  BiosWriteString(reinterpret_cast<const uint8_t*>("\xDB\xDB"), 2, 40, 0, 15);
  // A line keeps one span: cells 40-41 and then cell 3 give 3-42, including the untouched cells
  // between them.
  BiosWriteString(reinterpret_cast<const uint8_t*>("\xDB"), 1, 3, 0, 15);
  EXPECT_EQ(Marks().substr(0, 7), "0:3-42 ");
}

TEST_F(DisplayChangesTest, WritesThatChangeNothingOrFallOffTheScreenMarkNothing) {
  ClearWindow(0, 0, 0, 79, 29);
  EXPECT_EQ(Marks(), "") << "cleared again with the same colour";
  DisplayStore(33 * 16 * BytesPerLine, 0xFF);
  EXPECT_EQ(Marks(), "") << "below the 480 lines shown";
  BiosSetPaletteRegister(3, Display.Palette[3]);
  BiosSetBorder(Display.Border);
  EXPECT_EQ(Marks(), "");
  // A new palette value can recolour pixels anywhere without changing a stored byte, so no line
  // span could describe it.
  BiosSetPaletteRegister(3, 0x3F);
  EXPECT_EQ(Marks(), "everything ");
}

TEST_F(DisplayChangesTest, TextModeMarksCellsByRow) {
  BiosSetMode(TextMode);
  DisplayClearChanges();
  BiosWriteString(reinterpret_cast<const uint8_t*>("ab"), 2, 78, 24, 0x1F);
  EXPECT_EQ(Marks(), "24:78-80 ") << "the cells past the row's end are dropped";
  // The earlier marks are kept on purpose: the same string again means this write added nothing.
  BiosWriteString(reinterpret_cast<const uint8_t*>("x"), 1, 0, 25, 0x1F);
  EXPECT_EQ(Marks(), "24:78-80 ") << "row 25 is not on a screen of 25 rows";
}

// The areas the desktop host shows for the marks, as "left,top-right,bottom" items.
std::string Areas() {
  PictureArea Found[MostChangedAreas];
  int Count = DisplayChangedAreas(Display, DisplayChanged, Found);
  std::string Text;
  for (int i = 0; i < Count; ++i)
    Text += std::to_string(Found[i].Left) + "," + std::to_string(Found[i].Top) + "-" + std::to_string(Found[i].Right) +
            "," + std::to_string(Found[i].Bottom) + " ";
  return Text;
}

TEST_F(DisplayChangesTest, ChangesARowApartAreShownAsAreasOfTheirOwn) {
  const auto* Block = reinterpret_cast<const uint8_t*>("\xDB");
  EXPECT_EQ(Areas(), "") << "nothing changed";
  // Cells become pixels, 8 wide and 16 high: column 70 gives 560-568, and row 20 gives 320-336.
  BiosWriteString(Block, 1, 70, 0, 15);  // a clock's digit at the top
  BiosWriteString(Block, 1, 5, 20, 15);  // a cursor far below it
  EXPECT_EQ(Areas(), "560,0-568,16 40,320-48,336 ");
  DisplayClearChanges();
  // Colour 14 differs from the 15 already there; the same colour again would mark nothing.
  BiosWriteString(Block, 1, 5, 20, 14);
  BiosWriteString(Block, 1, 9, 21, 14);  // the row below: one area with it
  EXPECT_EQ(Areas(), "40,320-80,352 ");
  DisplayClearChanges();
  for (int Row = 0; Row < 29; Row += 2) BiosWriteString(Block, 1, 0, static_cast<uint8_t>(Row), 12);
  EXPECT_EQ(Areas().substr(Areas().rfind(' ', Areas().size() - 2) + 1), "0,224-8,464 ")
      << "the areas past the last there is room for are taken into it";
  // The row marks are still set here, yet the whole picture replaces them as a single area.
  BiosSetPaletteRegister(3, 0x3F);
  EXPECT_EQ(Areas(), "0,0-640,480 ");
}

}  // namespace

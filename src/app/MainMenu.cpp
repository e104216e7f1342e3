/*
 * Keeps the home screen going in an endless loop that draws first and then waits for a key. Most
 * keys draw nothing themselves: they change the highlighted item, the chosen calculator or a
 * colour, and the next pass carries that out. Help and the screen copy run at once, and Alt-X
 * leaves the loop by halting the program.
 */
#include "app/MainMenu.h"

#include "app/ExitHandler.h"
#include "app/StartUp.h"
#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "platform/BiosKeys.h"
#include "window/CalculatorWindow.h"
#include "window/CopyKeys.h"
#include "window/HelpDocument.h"

int16_t HighlightedItem = 1;
// Differs from HighlightedItem at first, so the first pass draws both items again and brings the
// two into step.
int16_t BarItem = 2;
int16_t ChosenCalculator = 0;
int16_t ColourChanged = 17;
bool MainScreenStale = true;

namespace {

// Keys that F9/F10 change have scan codes below this; F11/F12 above it.
constexpr uint8_t ColourKeyDivide = 100;

// A colour key's label lasts one pass. If F9 turns colour 10 into 11, the next pass sets the
// palette, writes the label and stores 20; the pass after that finds 20 and erases it. The start
// value 17 sets the palette but writes no label.
void ApplyColours() {
  if (ColourChanged >= 18) {
    ClearWindow(2, 34, 23, 42, 23);  // erase the nine cells of the "Colour" label
    return;
  }
  SetPaletteRegister(2, BackgroundPalette[BackgroundColour]);
  SetPaletteRegister(0, MenuPalette[MenuColour]);
  TextColour = LastScanCode < ColourKeyDivide ? 157 : 15;
  if (ColourChanged < 16) {
    ShortString<20> Label = MakeText<20>("Colour");
    AppendText(Label, IntToText(ColourChanged, false));
    WriteText(34, 23, Label);
  }
  ColourChanged = 20;
}

void ActOnKey(uint8_t Character) {
  ClearCopyNotice();
  if (IsCopyKey(Character)) {
    CopyScreen();
  } else if (Character == 13) {
    // Only a request: RunMainMenu opens the window in its next pass, after moving the bar.
    ChosenCalculator = HighlightedItem;
  } else if (Character >= '1' && Character <= '9') {
    HighlightedItem = Character - '0';
    ChosenCalculator = HighlightedItem;
  } else if (Character >= 'A' && Character <= 'C') {
    // The letters go on from 9: 'A' gives 10 and 'C' gives 12.
    HighlightedItem = Character - 'A' + 10;
    ChosenCalculator = HighlightedItem;
  } else if (Character == 0 || Character == 0xE0) {
    // Character 0 or 0xE0 marks a key that has no character, so the scan code decides.
    switch (LastScanCode) {
      case ScanF1:
        HelpViewer();
        break;
      case ScanAltX:
        // Needs no break, as EndProgram does not return.
        EndProgram(0);
      case ScanDown:
        // May give 13, as ScanUp may give 0; RunMainMenu wraps both before anything is drawn.
        ++HighlightedItem;
        break;
      case ScanUp:
        --HighlightedItem;
        break;
      case ScanLeft:
        // The items stand in two columns of six, so 9 moves to 3, while 1 to 6 are already on the
        // left.
        if (HighlightedItem > 6) HighlightedItem -= 6;
        break;
      case ScanRight:
        if (HighlightedItem < 7) HighlightedItem += 6;
        break;
      case ScanF9:
        BackgroundColour = (BackgroundColour + 1) & 15;
        ColourChanged = BackgroundColour;
        break;
      case ScanF10:
        // The mask wraps below zero too: 0 - 1 is -1, and -1 & 15 is 15.
        BackgroundColour = (BackgroundColour - 1) & 15;
        ColourChanged = BackgroundColour;
        break;
      case ScanF11:
        MenuColour = (MenuColour + 1) & 15;
        ColourChanged = MenuColour;
        break;
      case ScanF12:
        MenuColour = (MenuColour - 1) & 15;
        ColourChanged = MenuColour;
        break;
      default:
        break;
    }
  }
}

}  // namespace

void DrawMainScreen() {
  SetPaletteRegister(0, MenuPalette[MenuColour]);  // 1
  ClearWindow(2, 0, 0, 79, 29);                    // 2
  ShowClock();                                     // 3
  DrawBox(14, 1, 65, 4);                           // 4
  // Follows DrawBox, which clears the area that the title stands in.
  DrawTitle();                                     // 5
  DrawBox(5, 8, 74, 16);                           // 6
  for (int16_t Item = 1; Item <= 12; ++Item)       // 7
    DrawGlyphs(MenuItemColumn(Item), MenuItemRow(Item), MenuItemText[Item]);
  TextColour = 157;  // 8
  // Has to follow the loop, which has just drawn this item without the bar.
  DrawMenuItem(HighlightedItem);
  WriteText(17, 27, MakeText<27>("F1 for help and information"));  // 10
  TextColour = 149;                                                // 11
  WriteText(48, 27, DosVersionText);
  TextColour = 159;  // 12
  WriteText(9, 6, MakeText<63>("Free software of the MERIDOX developers, under the GNU GPL v2+"));
  TextColour = 13;  // 13
  WriteText(15, 15, MakeText<49>("Press keys 1 - C  or  ←↑↓→ <Enter>   Alt X to end"));
  RedrawFields = true;  // 14
}

void RunMainMenu() {
  for (;;) {
    ApplyColours();                         // 1
    if (MainScreenStale) DrawMainScreen();  // 2
    MainScreenStale = false;
    // The old item is drawn plain before the new one gets the bar, so one item at most shows it
    // afterwards.
    if (BarItem != HighlightedItem) {  // 3
      TextColour = 15;
      DrawMenuItem(BarItem);
      TextColour = 157;
      DrawMenuItem(HighlightedItem);
      BarItem = HighlightedItem;
    }
    CurrentRow = 21;  // 4
    RedrawFields = true;
    EntryChanged = false;
    if (ChosenCalculator != 0) CalculatorWindow();  // 5
    WaitForKey(0, 30);                              // 6
    ActOnKey(GetKey());                             // 7
    // Down from 12 gives 13 and goes to 1; Up from 1 gives 0 and goes to 12.
    if (HighlightedItem < 1) HighlightedItem = 12;  // 8
    if (HighlightedItem > 12) HighlightedItem = 1;
  }
}

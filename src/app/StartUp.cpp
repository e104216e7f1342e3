/*
 * Takes the machine from its starting state to the main menu, with the checks made before the
 * graphics mode is set. The exit procedure is installed first, because a failed check halts at
 * once and relies on it to show the reason and restore the screen. What the exit needs later, the
 * old mode and font, is read before the first mode set changes it. The colour numbers from the
 * command line are taken last, in time for the menu's first pass to apply them.
 */
#include "app/StartUp.h"

#include <new>

#include "app/ExitHandler.h"
#include "app/MainMenu.h"
#include "console/Furniture.h"
#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Dos.h"
#include "platform/ProgramFile.h"
#include "platform/VideoBios.h"
#include "window/HelpDocument.h"

uint8_t InitialVideoMode = 3;
uint8_t ExitFontLoad = 20;
uint8_t DisplayCombination = 0;
ShortString<14> DosVersionText = MakeText<14>("DOS  .  in use");

namespace {

constexpr uint8_t NoteGlyph = 0x0E;  // ♫ in code page 437
constexpr uint8_t HashGlyph = 0x23;  // '#', drawn as the note from now on
constexpr uint8_t VgaColourDisplay = 8;

int DigitValue(char Character, bool Hex) {
  if (Character >= '0' && Character <= '9') return Character - '0';
  if (Hex && Character >= 'a' && Character <= 'f') return Character - 'a' + 10;
  if (Hex && Character >= 'A' && Character <= 'F') return Character - 'A' + 10;
  return -1;
}

void TakeColourNumbers() {
  for (int i = 1; i <= 2; ++i) {
    int32_t Value;
    if (!ConvertColourNumber(DosArgument(i), &Value)) continue;  // a bad number keeps the default
    // Keeps the low four bits, so 17 gives 1 and -1 gives 15.
    int16_t Colour = static_cast<int16_t>(static_cast<uint32_t>(Value) & 15);
    if (i == 1)
      BackgroundColour = Colour;
    else
      MenuColour = Colour;
  }
}

}  // namespace

// Works through Text from left to right and writes *Value only on success. For example, " -$1F"
// gives -31, while "12x" fails at the x.
bool ConvertColourNumber(const char* Text, int32_t* Value) {
  const char* At = Text;
  while (*At == ' ') ++At;
  bool Negative = false;
  if (*At == '+' || *At == '-') Negative = *At++ == '-';
  bool Hex = false;
  if (*At == '$') {
    Hex = true;
    ++At;
  }
  int Base = Hex ? 16 : 10;
  long long Magnitude = 0;
  int Digits = 0;
  for (; *At; ++At, ++Digits) {
    int Digit = DigitValue(*At, Hex);
    if (Digit < 0) return false;
    Magnitude = Magnitude * Base + Digit;
    // The limit is one above the largest positive result, so that -2147483648 can pass; the check
    // after the loop refuses it without the minus. Testing at each digit also keeps Magnitude from
    // overflowing on long input.
    if (Magnitude > 2147483648LL) return false;
  }
  // Refuses an empty text, a lone sign and a lone "$".
  if (Digits == 0) return false;
  long long Result = Negative ? -Magnitude : Magnitude;
  if (Result > 2147483647LL) return false;
  *Value = static_cast<int32_t>(Result);
  return true;
}

void StartUp() {
  // 1: the arithmetic (platform/Extended) has its rounding and range built in.
  SavedExitHandler = ExitProc;  // 2
  ExitProc = ExitHandler;
  InitialVideoMode = BiosVideoMode();  // 3
  uint8_t RowsMinusOne;                // 4
  BiosFontInformation(&RowsMinusOne);
  // A screen of 50 rows reports 49 and gets 18; one of 25 rows reports 24 and gets 20.
  ExitFontLoad = RowsMinusOne >= 40 ? 18 : 20;
  BiosSelectPage(0);                              // 5
  BiosSetMode(3);                                 // 6
  BiosLoadRomFont(0x14);                          // 7
  DisplayCombination = BiosDisplayCombination();  // 8
  DosVersionNumber Version = DosVersion();        // 9
  // Leaves one digit for the single place in the text: a minor version of 22 shows as 2.
  uint8_t Minor = Version.Minor > 9 ? Version.Minor / 10 : Version.Minor;
  // Places 4 and 6 are the blanks on either side of the dot, so version 5.0 reads "DOS 5.0 in
  // use".
  DosVersionText.Chars[4] = static_cast<uint8_t>('0' + Version.Major);
  DosVersionText.Chars[6] = static_cast<uint8_t>('0' + Minor);
  if (Version.Major < 4) EndProgram(2);                       // 10
  if (DisplayCombination != VgaColourDisplay) EndProgram(3);  // 11
  // A file the program may not read (installed execute-only) was loaded as
  // it is on disk: there is nothing to compare it with, and it is not altered.
  if (CheckProgramFile() == ProgramFileAltered) EndProgram(1);  // 12
  // Has to come before the copy below, which changes a glyph of the loaded font.
  LoadPrivateFont();                                            // 13
  for (int Line = 0; Line < GlyphHeight; ++Line)
    PrivateFont[GlyphHeight * HashGlyph + Line] = PrivateFont[GlyphHeight * NoteGlyph + Line];
  BiosSetMode(0x12);                                              // 14
  HelpDocument = new (std::nothrow) HelpLine[HelpDocumentLines];  // 15
  // The nothrow new gives null when memory runs out, which ends the program with error 203 instead
  // of an exception.
  if (!HelpDocument) RunError(203);
  BuildHelpDocument();
  TakeColourNumbers();         // 16
  HelpTopLine = 0;             // 17
  // Also sets the border, as the register is not 0, so it follows TakeColourNumbers to use the
  // chosen background.
  SetPaletteRegister(13, 38);  // 18: orange
  RunMainMenu();               // 19
}

#include "window/HelpDocument.h"

#include <cstring>

#include "app/ExitHandler.h"
#include "app/MainMenu.h"
#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/EntryReader.h"
#include "platform/BiosKeys.h"
#include "platform/Dos.h"
#include "window/HelpText.h"

HelpLine* HelpDocument = nullptr;
int16_t HelpTopLine = 0;

const int16_t HighlightedHelpLines[HighlightedHelpLineCount] = {0,  16,  46,  48,  53,  57,  62,  68,  79,  87,  92,
                                                                97, 102, 109, 124, 129, 144, 152, 164, 173, 179, 190};

namespace {

constexpr int HelpTextCount = 147;
constexpr int LineWidth = 77;
constexpr int WrittenLines = 191;  // line 191 is neither shown nor written

constexpr int PageLines = 27;
constexpr int16_t PageStep = 26;
constexpr int16_t LastTopLine = 164;
constexpr int16_t SpaceWrapLine = 190;  // Space that lands exactly here goes back to the start

// With this many free clusters or fewer the file is not written, whatever the cluster size.
constexpr uint16_t TooFewFreeClusters = 31;

const ShortString<62> ViewerHint = MakeText<62>("Use Page Up/Down, Home/End, ↑↓ or Space Bar, other key to exit");
const ShortString<19> SavedMessage = MakeText<19>(" Saved MERIDOX.DOC ");

// The file is written as a replacement and put in place only when complete,
// so that MERIDOX.DOC is always either the old file or the new one, whole.
const char HelpFileName[] = "MERIDOX.DOC";

// Run-time error codes for a failed write or close.
constexpr int16_t DiskWriteError = 101;    // the disk took fewer bytes than were written
constexpr int FirstCriticalDosError = 19;  // 19..31: the DOS critical errors ...
constexpr int LastCriticalDosError = 31;
constexpr int16_t CriticalErrorBase = 150;  // ... reported as 150..162 (29, write fault, as 160)

const uint8_t LineEnd[2] = {0x0D, 0x0A};  // CR LF; no end-of-file mark follows the last line

// One blank line follows these HelpText lines.
bool BlankLineFollows(int Line) { return Line == 0 || Line == 25 || Line == 30 || Line == 39; }

// A heading, with a blank line above it, follows these HelpText lines.
bool HeadingFollows(int Line) { return Line == 13 || Line == 52 || Line == 61 || Line == 110 || Line == 146; }

// A term label, with a blank line above it, follows these HelpText lines.
bool TermLabelFollows(int Line) {
  static const int Lines[] = {40, 43, 45, 48, 67, 70, 73, 76, 81, 94, 97, 116, 126, 133, 137};
  for (int Listed : Lines)
    if (Listed == Line) return true;
  return false;
}

// Copies Text (at most LineWidth characters) over the start of Line.
void CopyIntoLine(HelpLine& Line, const char* Text) {
  size_t Length = std::strlen(Text);
  if (Length > LineWidth) Length = LineWidth;
  std::memcpy(Line.Chars, Text, Length);
}

// Puts Text in front of Line's characters and cuts the line back to LineWidth.
void InsertAtLineStart(HelpLine& Line, const char* Text) {
  size_t Length = std::strlen(Text);
  if (Length > LineWidth) Length = LineWidth;
  std::memmove(Line.Chars + Length, Line.Chars, LineWidth - Length);
  std::memcpy(Line.Chars, Text, Length);
  Line.Length = LineWidth;
}

bool IsHighlighted(int Line) {
  for (int16_t Listed : HighlightedHelpLines)
    if (Listed == Line) return true;
  return false;
}

void DrawHelpPage() {
  for (int Row = 0; Row < PageLines; ++Row) {
    int Line = HelpTopLine + Row;
    uint8_t ScreenRow = static_cast<uint8_t>(Row + 1);
    if (IsHighlighted(Line)) {
      TextColour = Line == 0 ? 58 : 61;
      WriteText(1, ScreenRow, HelpDocument[Line]);
    } else {
      DrawGlyphs(1, ScreenRow, HelpDocument[Line]);
    }
  }
}

// The run-time error with which a failed write or close of the file ends
// the program.
int16_t WriteFailureCode(int DosError) {
  if (DosError == DosErrorDiskFull) return DiskWriteError;
  if (DosError >= FirstCriticalDosError && DosError <= LastCriticalDosError)
    return static_cast<int16_t>(CriticalErrorBase + DosError - FirstCriticalDosError);
  return static_cast<int16_t>(DosError);
}

// Gives up a half-written replacement and ends the program with the failure.
[[noreturn]] void AbandonHelpFile(int Handle, int DosError) {
  DosDiscardReplacement(Handle);
  RunError(WriteFailureCode(DosError));
}

}  // namespace

void BuildHelpDocument() {
  std::memset(HelpDocument, ' ', sizeof(HelpLine) * HelpDocumentLines);  // 1
  for (int Line = 0; Line < HelpDocumentLines; ++Line) HelpDocument[Line].Length = LineWidth;
  int Offset = 0, Heading = 0, TermLabel = 0;  // 2
  for (int i = 0; i < HelpTextCount; ++i) {    // 3
    // The texts are stored without their blank padding: the line's own blanks
    // stand for it, and every line keeps the full width of 77.
    CopyIntoLine(HelpDocument[i + Offset], HelpText[i]);
    if (BlankLineFollows(i)) Offset += 1;
    if (HeadingFollows(i)) {
      Offset += 2;
      InsertAtLineStart(HelpDocument[i + Offset], HelpHeading[Heading++]);
    }
    if (TermLabelFollows(i)) {
      Offset += 2;
      InsertAtLineStart(HelpDocument[i + Offset], HelpTermLabel[TermLabel++]);
    }
  }
}

void HelpViewer() {
  if (EntryChanged) UpdateCalculator();                        // 1
  SetPaletteRegister(0, BackgroundPalette[BackgroundColour]);  // 2
  TextColour = 61;                                             // 3
  WriteText(7, 29, ViewerHint);
  for (;;) {
    DrawHelpPage();     // 4
    WaitForKey(0, 32);  // 5: no cursor on the screen; held right-hand or lock keys come in as 1Fh
    uint8_t Character = GetKey();
    ClearWindow(0, 30, 28, 48, 28);  // 6: the confirmation of the previous key goes
    bool Leave = false;              // 7
    if (Character == ' ') {
      HelpTopLine += PageStep;
      if (HelpTopLine == SpaceWrapLine) HelpTopLine = 0;
    } else if (Character == 'S' || Character == 'W') {
      WriteHelpFile();
    } else if (Character == 0 || Character == 0xE0) {
      switch (LastScanCode) {
        case ScanUp:
          HelpTopLine -= 1;
          break;
        case ScanDown:
          HelpTopLine += 1;
          break;
        case ScanPgUp:
          HelpTopLine -= PageStep;
          break;
        case ScanPgDn:
          HelpTopLine += PageStep;
          break;
        case ScanHome:
          HelpTopLine = 0;
          break;
        case ScanEnd:
          HelpTopLine = LastTopLine;
          break;
        default:
          Leave = true;
      }
    } else {
      Leave = true;
    }
    if (Leave) break;
    if (HelpTopLine < 0) HelpTopLine = 0;  // 8
    if (HelpTopLine > LastTopLine) HelpTopLine = LastTopLine;
  }
  MainScreenStale = true;  // 9: the page stays until the caller redraws
}

void WriteHelpFile() {
  if (DosFreeClusters() <= TooFewFreeClusters) return;  // 1
  // 2: a file that cannot be created, or an old one the user may not write,
  // gets nothing and no message. A directory that takes no new file gets
  // nothing either, even where MERIDOX.DOC itself may be written: a save
  // written in place and cut short would leave neither the old file nor the
  // new one.
  int Handle = -1;
  if (DosCreateReplacement(HelpFileName, &Handle) != 0) return;
  for (int Line = 0; Line < WrittenLines; ++Line) {  // 3
    int Error = DosWriteFile(Handle, HelpDocument[Line].Chars, HelpDocument[Line].Length);
    if (Error == 0) Error = DosWriteFile(Handle, LineEnd, sizeof LineEnd);
    if (Error != 0) AbandonHelpFile(Handle, Error);
  }
  if (int Error = DosCommitFile(Handle); Error != 0) AbandonHelpFile(Handle, Error);  // 4
  // Where MERIDOX.DOC cannot be replaced (a directory of that name), nothing
  // is written and nothing shown, as when the file cannot be created.
  if (DosPutReplacementInPlace(Handle, HelpFileName) != 0) return;
  TextColour = 156;  // 5
  WriteText(30, 28, SavedMessage);
}

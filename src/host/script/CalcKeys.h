// The keys --calc types for a calculation, as a user would: open the
// calculator from the main menu, go to each setting's field, type it over
// the value shown (a character at a time, so that one the field does not take
// is seen), confirm it with Enter, open the window again so that every
// field is drawn from its stored value, read it, and go back to the menu.
#pragma once

#include <cstdint>
#include <vector>

#include "host/script/CalcRequest.h"
#include "platform/Host.h"

// The keys the calculations type besides the settings' characters and the
// steps': back to the menu (after a calculation, or to drop one), the copy
// key that puts the results on the clipboard, and the program's end.
constexpr uint16_t CalcMenuKey = KeystrokeEscape, CalcCopyKey = KeystrokeCtrlC, CalcEndKey = ScanKeystroke(ScanAltX);

// One step of a calculation, done when the keys before it have been taken.
enum class CalcStepKind {
  Key,             // type Key
  Blank,           // blank the field of Setting, unless Setting has more characters than an entry holds
  TypeCharacter,   // type character Character of Setting, unless no key types it
  CheckCharacter,  // the field took that character, or the setting is refused
  Enter,           // confirm Setting with Enter, watching its row for " Error! "
  CheckAccepted,   // the window took the entry, or it is refused
  Read,            // read the window's results (in text: have them copied)
  PrintCopy,       // print what the copy key put on the clipboard
};

struct CalcStep {
  CalcStepKind Kind;
  uint16_t Key;       // Key
  int Setting;        // every kind but Key, Read and PrintCopy: its index in the request
  int Character = 0;  // TypeCharacter, CheckCharacter: its index in the setting's characters
};

// The steps of Work from the main menu back to it; with CopiesText the
// results are read by the copy key, as the text output prints them. A
// setting is typed a character at a time, each checked, at most
// EntryCharacters of them (the Blank step refuses a longer one). Called at
// the start of each calculation.
std::vector<CalcStep> CalculationSteps(const Request& Work, bool CopiesText, int EntryCharacters);

// The keys that blank a value of ShownCells cells from the field's first
// column and leave the cursor there, where the setting is typed. Called by
// the Blank step.
std::vector<uint16_t> BlankingKeys(int ShownCells);

// The key that types Character, or 0 where none does: a character outside
// code page 437, or a control code the editor takes as a command (Enter,
// Esc, the copy key) rather than as text. Called by the TypeCharacter step.
uint16_t CharacterKey(char32_t Character);

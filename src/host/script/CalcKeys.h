// The keys --calc types for a calculation, as a user would: open the
// calculator from the main menu, go to each setting's field, type it over
// the value shown, confirm it with Enter, open the window again so that every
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
  Key,            // type Key
  Type,           // type Setting over the field's value (the keys of SettingKeys)
  CheckTyped,     // the field shows every character of Setting, or it is refused
  Enter,          // confirm Setting with Enter, watching its row for " Error! "
  CheckAccepted,  // the window took the entry, or it is refused
  Read,           // read the window's results (in text: have them copied)
  PrintCopy,      // print what the copy key put on the clipboard
};

struct CalcStep {
  CalcStepKind Kind;
  uint16_t Key;  // Key
  int Setting;   // Type, CheckTyped, Enter, CheckAccepted: its index in the request
};

// The steps of Work from the main menu back to it; with CopiesText the
// results are read by the copy key, as the text output prints them. Called
// at the start of each calculation.
std::vector<CalcStep> CalculationSteps(const Request& Work, bool CopiesText);

// Whether Given has no more characters than the field has cells: a longer
// setting cannot be what the field shows, and is refused before a key of it
// is typed. Called by the Type step.
bool SettingFitsField(const Setting& Given);

// The keys that type Given over a value of ShownCells cells from the field's
// first column: blanks over them, then the setting's characters from there.
// Called by the Type step.
std::vector<uint16_t> SettingKeys(const Setting& Given, int ShownCells);

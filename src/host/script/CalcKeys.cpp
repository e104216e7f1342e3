/*
 * Turns a parsed request into an ordered script of steps, which can be built before a key is
 * typed. Keys known beforehand stand in the steps themselves; those that depend on the window or
 * on a setting's text come later from BlankingKeys and CharacterKey, when their step is done.
 */
#include "host/script/CalcKeys.h"

#include "host/common/KeyTable.h"
#include "host/script/CalcScreen.h"

namespace {

constexpr uint16_t KeyEnter = KeystrokeEnter, KeyBlank = KeystrokeSpace;
constexpr uint16_t KeyHome = GreyKeystroke(ScanHome), KeyUp = GreyKeystroke(ScanUp), KeyDown = GreyKeystroke(ScanDown);

}  // namespace

std::vector<CalcStep> CalculationSteps(const Request& Work, bool CopiesText, int EntryCharacters) {
  std::vector<CalcStep> Steps;
  uint16_t Open = TextKeystroke(static_cast<uint8_t>(CalculatorNames[Work.Calculator].Key));
  Steps.push_back({CalcStepKind::Key, Open, 0});
  // At follows the row the cursor should be on and is not changed after Enter, so the moves count
  // on Enter leaving the cursor in place. Settings for field 3, then field 1, give two Downs, then
  // two Ups.
  int At = CalcFieldRow(1);  // every opening starts on the first field
  for (size_t i = 0; i < Work.Settings.size(); ++i) {
    int Index = static_cast<int>(i), Row = CalcFieldRow(Work.Settings[i].Field);
    for (; At < Row; ++At) Steps.push_back({CalcStepKind::Key, KeyDown, 0});
    for (; At > Row; --At) Steps.push_back({CalcStepKind::Key, KeyUp, 0});
    Steps.push_back({CalcStepKind::Blank, 0, Index});
    int Characters = static_cast<int>(SettingCharacters(Work.Settings[i].Text).size());
    for (int Character = 0; Character < Characters && Character < EntryCharacters; ++Character) {
      Steps.push_back({CalcStepKind::TypeCharacter, 0, Index, Character});
      Steps.push_back({CalcStepKind::CheckCharacter, 0, Index, Character});
    }
    Steps.push_back({CalcStepKind::Enter, KeyEnter, Index});
    Steps.push_back({CalcStepKind::CheckAccepted, 0, Index});
  }
  if (!Work.Settings.empty()) {
    // Opened again, the window draws every field from its stored value.
    Steps.push_back({CalcStepKind::Key, CalcMenuKey, 0});
    Steps.push_back({CalcStepKind::Key, Open, 0});
  }
  Steps.push_back({CalcStepKind::Read, 0, 0});
  if (CopiesText) Steps.push_back({CalcStepKind::PrintCopy, 0, 0});
  Steps.push_back({CalcStepKind::Key, CalcMenuKey, 0});
  return Steps;
}

std::vector<uint16_t> BlankingKeys(int ShownCells) {
  std::vector<uint16_t> Keys;
  Keys.push_back(KeyHome);
  for (int Cell = 0; Cell < ShownCells; ++Cell) Keys.push_back(KeyBlank);
  Keys.push_back(KeyHome);
  return Keys;
}

uint16_t CharacterKey(char32_t Character) {
  // A character outside the code page must come back below 20h to end as 0 here.
  int Code = Cp437FromUnicode(Character);
  // Codes below 20h are glyphs on the screen but commands at the keyboard.
  return Code >= 0x20 ? TextKeystroke(static_cast<uint8_t>(Code)) : 0;
}

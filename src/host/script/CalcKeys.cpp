#include "host/script/CalcKeys.h"

#include "host/common/KeyTable.h"
#include "host/script/CalcScreen.h"

namespace {

constexpr uint16_t KeyEnter = KeystrokeEnter, KeyBlank = KeystrokeSpace;
constexpr uint16_t KeyHome = GreyKeystroke(ScanHome), KeyUp = GreyKeystroke(ScanUp), KeyDown = GreyKeystroke(ScanDown);

}  // namespace

std::vector<CalcStep> CalculationSteps(const Request& Work, bool CopiesText) {
  std::vector<CalcStep> Steps;
  uint16_t Open = TextKeystroke(static_cast<uint8_t>(CalculatorNames[Work.Calculator].Key));
  Steps.push_back({CalcStepKind::Key, Open, 0});
  int At = CalcFieldRow(1);  // every opening starts on the first field
  for (size_t i = 0; i < Work.Settings.size(); ++i) {
    int Index = static_cast<int>(i), Row = CalcFieldRow(Work.Settings[i].Field);
    for (; At < Row; ++At) Steps.push_back({CalcStepKind::Key, KeyDown, 0});
    for (; At > Row; --At) Steps.push_back({CalcStepKind::Key, KeyUp, 0});
    Steps.push_back({CalcStepKind::Type, 0, Index});
    Steps.push_back({CalcStepKind::CheckTyped, 0, Index});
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

bool SettingFitsField(const Setting& Given) {
  return SettingCharacters(Given.Text).size() <= static_cast<size_t>(ValueAreaCells());
}

std::vector<uint16_t> SettingKeys(const Setting& Given, int ShownCells) {
  std::vector<uint16_t> Keys;
  Keys.push_back(KeyHome);
  for (int Cell = 0; Cell < ShownCells; ++Cell) Keys.push_back(KeyBlank);
  Keys.push_back(KeyHome);
  for (char32_t Character : SettingCharacters(Given.Text)) {
    int Code = Cp437FromUnicode(Character);
    if (Code > 0) Keys.push_back(TextKeystroke(static_cast<uint8_t>(Code)));
  }
  return Keys;
}

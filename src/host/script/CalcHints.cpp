#include "host/script/CalcHints.h"

#include <algorithm>
#include <vector>

#include "host/common/ClipboardText.h"

namespace {

constexpr uint8_t Micro = 0xE6;  // µ in code page 437

bool IsDigit(char Character) { return Character >= '0' && Character <= '9'; }

// The characters of a number, named apart from the letters.
bool IsNumberCharacter(uint8_t Code) {
  return IsDigit(static_cast<char>(Code)) || Code == '.' || Code == ',' || Code == '-' || Code == '+' || Code == 'E';
}

// The letters a field takes, the unit prefixes from the smallest and then
// the units they stand before, any other after them in code order.
std::vector<uint8_t> TakenLetters(const std::function<bool(uint8_t Character)>& Takes) {
  static const uint8_t Order[] = {'p', 'n', Micro, 'm', 'k', 'M', 'V', 'W'};
  auto Rank = [](uint8_t Code) { return std::find(std::begin(Order), std::end(Order), Code) - std::begin(Order); };
  std::vector<uint8_t> Letters;
  for (int Code = 0x21; Code <= 0xFF; ++Code)
    if (!IsNumberCharacter(static_cast<uint8_t>(Code)) && Takes(static_cast<uint8_t>(Code)))
      Letters.push_back(static_cast<uint8_t>(Code));
  std::stable_sort(Letters.begin(), Letters.end(), [&](uint8_t A, uint8_t B) { return Rank(A) < Rank(B); });
  return Letters;
}

// The items joined as a list: "a, b and c".
std::string Listed(const std::vector<std::string>& Items) {
  std::string Out;
  for (size_t i = 0; i < Items.size(); ++i) Out += (i == 0 ? "" : i + 1 == Items.size() ? " and " : ", ") + Items[i];
  return Out;
}

// The first word of Limits written with an exponent: "1E-16" of "1E-16 to 1E10".
std::string ExponentExample(const std::string& Limits) {
  size_t From = 0;
  while (From < Limits.size()) {
    size_t To = Limits.find(' ', From);
    if (To == std::string::npos) To = Limits.size();
    std::string Word = Limits.substr(From, To - From);
    if (Word.find('E') != std::string::npos) return Word;
    From = To + 1;
  }
  return "";
}

// The letters after the last digit of Given, where a word of Label begins
// with them: what the user typed as the unit the label names.
std::string LabelUnit(const std::string& Label, const std::string& Given) {
  size_t LastDigit = Given.find_last_of("0123456789");
  size_t From = LastDigit == std::string::npos ? 0 : LastDigit + 1;
  From = Given.find_first_not_of(' ', From);
  if (From == std::string::npos) return "";
  std::string Tail = Given.substr(From, Given.find_last_not_of(' ') + 1 - From);
  for (size_t At = Label.find(Tail); At != std::string::npos; At = Label.find(Tail, At + 1))
    if (At == 0 || Label[At - 1] == ' ') return Tail;
  return "";
}

}  // namespace

std::string FieldTakesText(const std::function<bool(uint8_t Character)>& Takes, const std::string& Limits,
                           const std::string& Unit, const std::string& Label, const std::string& Given) {
  std::vector<std::string> Items;
  bool Digits = true;
  for (char Digit = '0'; Digit <= '9'; ++Digit) Digits = Digits && Takes(static_cast<uint8_t>(Digit));
  if (Digits) Items.push_back("digits");
  if (Takes('.')) Items.push_back("a point");
  if (Takes(',')) Items.push_back("grouping commas");
  if (Takes('-')) Items.push_back(Takes('+') ? "a sign" : "a minus sign (no +)");
  if (Takes('E')) {
    std::string Example = ExponentExample(Limits);
    Items.push_back(Example.empty() ? "E notation" : "E notation as in " + Example);
  }
  std::vector<uint8_t> Letters = TakenLetters(Takes);
  if (!Letters.empty()) {
    std::vector<std::string> Names;
    for (uint8_t Letter : Letters) Names.push_back(ClipboardUtf8(&Letter, 1));
    std::string Item = "the unit letters " + Listed(Names);
    uint8_t Last = Letters.back();
    if (Takes('m') && Last != 'm') Item += ", as in 5m" + Names.back();
    Items.push_back(Item);
  }
  std::string Out = Listed(Items);
  if (Letters.empty()) {
    Out += "; no letters";
    std::string Named = !Unit.empty() ? Unit : LabelUnit(Label, Given);
    if (!Named.empty()) Out += ": its unit, " + Named + ", is not typed";
  }
  return Out;
}

bool CommasGroupThousands(const std::string& Text) {
  size_t Comma = Text.find(',');
  if (Comma == std::string::npos) return true;
  size_t Start = Text.find_first_of("0123456789");
  if (Start == std::string::npos || Start > Comma) return false;
  size_t End = Start;
  while (End < Text.size() && (IsDigit(Text[End]) || Text[End] == ',')) ++End;
  if (Text.find(',', End) != std::string::npos) return false;  // past the integer part
  // The groups between the commas: the first of one to three digits, every
  // other of three.
  size_t GroupStart = Start;
  for (size_t At = Start; At <= End; ++At) {
    if (At < End && Text[At] != ',') continue;
    size_t Length = At - GroupStart;
    if (GroupStart == Start ? Length < 1 || Length > 3 : Length != 3) return false;
    GroupStart = At + 1;
  }
  return true;
}

#include "soak/KeySoak.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "support/RunMeridox.h"

namespace {

// A key and how often it is drawn on its screen.
struct WeightedKey {
  const char* Key;
  int Weight;
  enum Effect { Stay, OpenWindow, OpenHelp, Leave } Then = Stay;
};

// The main menu: a calculator by its key or by Enter, the bar, help, colours,
// and keys it ignores.
const WeightedKey MainKeys[] = {
    {"1", 3, WeightedKey::OpenWindow},
    {"2", 3, WeightedKey::OpenWindow},
    {"3", 4, WeightedKey::OpenWindow},
    {"4", 4, WeightedKey::OpenWindow},
    {"5", 4, WeightedKey::OpenWindow},
    {"6", 3, WeightedKey::OpenWindow},
    {"7", 3, WeightedKey::OpenWindow},
    {"8", 3, WeightedKey::OpenWindow},
    {"9", 3, WeightedKey::OpenWindow},
    {"A", 3, WeightedKey::OpenWindow},
    {"b", 3, WeightedKey::OpenWindow},
    {"C", 3, WeightedKey::OpenWindow},
    {"<Enter>", 4, WeightedKey::OpenWindow},
    {"<Up>", 3},
    {"<Down>", 3},
    {"<Left>", 2},
    {"<Right>", 2},
    {"<KP-Down>", 1},
    {"<F1>", 3, WeightedKey::OpenHelp},
    {"<F9>", 2},
    {"<F10>", 2},
    {"<F11>", 2},
    {"<F12>", 2},
    {"<Esc>", 1},
    {"0", 1},
    {"x", 1},
    {"<Ins>", 1},
    {"<Home>", 1},
    {"<Wait 7>", 1},
    {"<KP-Enter>", 1, WeightedKey::OpenWindow},
    {"<Alt-Q>", 1},
    {"<Ctrl-Z>", 1},
    {"<F5>", 1},
    {"<RCtrl>", 1},
};

// The calculator window: the characters of entries, the editing keys, the
// moves between fields, and the keys that leave it.
const WeightedKey WindowKeys[] = {
    {"0", 5},
    {"1", 6},
    {"2", 4},
    {"3", 4},
    {"4", 3},
    {"5", 4},
    {"6", 3},
    {"7", 3},
    {"8", 3},
    {"9", 4},
    {".", 6},
    {",", 4},
    {"-", 4},
    {" ", 3},
    {"E", 4},
    {"e", 2},
    {"k", 2},
    {"K", 1},
    {"m", 2},
    {"M", 2},
    {"u", 1},
    {"U", 1},
    {"n", 1},
    {"N", 1},
    {"p", 1},
    {"P", 1},
    {"V", 2},
    {"v", 1},
    {"W", 2},
    {"w", 1},
    {"<Enter>", 12},
    {"<Up>", 4},
    {"<Down>", 4},
    {"<Backspace>", 4},
    {"<Del>", 3},
    {"<Ins>", 2},
    {"<Home>", 3},
    {"<End>", 3},
    {"<Left>", 3},
    {"<Right>", 3},
    {"<KP-Up>", 1},
    {"<KP-Del>", 1},
    {"<F12>", 1},
    {"<F1>", 1, WeightedKey::OpenHelp},
    {"<Esc>", 2, WeightedKey::Leave},
    {"+", 1},
    {"x", 1},
    {"<<", 1},
    {"<F9>", 1},
    {"<Tab>", 1},
    {"<Wait 3>", 1},
    {"<KP-Enter>", 1},
    {"<Alt-Q>", 1},
    {"<Ctrl-C>", 1},
    {"<PgUp>", 1},
    {"<CapsLock>", 1},
};

// The help viewer: the paging keys and W (the file), or any other key, which
// closes it.
const WeightedKey HelpKeys[] = {
    {" ", 5},
    {"<PgDn>", 4},
    {"<PgUp>", 3},
    {"<Up>", 3},
    {"<Down>", 4},
    {"<Home>", 2},
    {"<End>", 2},
    {"<KP-PgDn>", 1},
    {"W", 1},
    {"s", 1},
    {"<Esc>", 3, WeightedKey::Leave},
    {"<Enter>", 1, WeightedKey::Leave},
    {"q", 1, WeightedKey::Leave},
    {"<F1>", 1, WeightedKey::Leave},
    {"<Left>", 1, WeightedKey::Leave},
    {"<RShift>", 1, WeightedKey::Leave},
};

template <size_t N>
const WeightedKey& Draw(const WeightedKey (&Keys)[N], std::mt19937_64& Random) {
  int Total = 0;
  for (const auto& Key : Keys) Total += Key.Weight;
  int Pick = static_cast<int>(Random() % static_cast<uint64_t>(Total));
  for (const auto& Key : Keys) {
    if (Pick < Key.Weight) return Key;
    Pick -= Key.Weight;
  }
  return Keys[0];
}

// The bounds a limits text states, read as the entry reader reads them, and
// the step of its last decimal (1 for a bound without a point).
struct Bounds {
  double Lower, Upper, LowerStep, UpperStep;
};
bool BoundsOf(int Calculator, const std::string& Limits, Bounds* Read) {
  if (Limits.size() != 13) return false;
  auto ReadBound = [](const std::string& Text, double* Value, double* Step) {
    char* End;
    *Value = std::strtod(Text.c_str(), &End);
    size_t Point = Text.find('.');
    *Step = Point == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(Text.find_last_not_of(' ') - Point));
    return End != Text.c_str();
  };
  std::string LowerText = Calculator >= 7 && Calculator <= 11 ? Limits.substr(0, 6) : Limits.substr(0, 5);
  return ReadBound(LowerText, &Read->Lower, &Read->LowerStep) &&
         ReadBound(Limits.substr(9, 4), &Read->Upper, &Read->UpperStep);
}

// The fields that the formulas derive beyond the limits shown beside them, with
// the range they can reach from entries within bounds: what the formulas give
// at the ends of the other fields' ranges (calculator 4 from both voltage and
// impedance), rounded outwards.
struct Envelope {
  int Calculator, Field;
  double Lower, Upper;
};
const Envelope DerivedRanges[] = {
    {1, 1, 6.30e-16, 1.59e15},  // e^-35 .. e^35 from +-35 nepers
    {1, 2, -304.01, 304.01},    // 35 nepers in dB
    {2, 3, -17.27, 17.27},      // half the logarithm of 1E15
    {4, 1, 0.99e-13, 1.01e11},  // -200 dBm in 0.001 ohm .. +200 dBm in 1E5 ohm
    {4, 3, -280.01, 280.01},    // those voltages across the other end of the impedances
    {5, 1, 8.66e-9, 3163},      // -150 dBm in 75 ohm
    {5, 2, -101.26, 130.002},   // -150 dBm, and 3163 V
    {5, 3, -150, 81.252},       // 3163 V
    {6, 1, 1, 17372},           // return loss 300 dB .. 0.001 dB
    {6, 2, 0, 0.99989},         // return loss 300 dB .. 0.001 dB
    {8, 1, 0.001, 50.148},      // 3E7 kelvins
    {8, 2, 1.0002, 103450},     // 0.001 dB, and 3E7 kelvins
    {8, 3, 0.0667, 3e7},        // 0.001 dB
};

// What is wrong with one field, or the empty text.
std::string FieldFinding(const DumpedField& Field) {
  std::ostringstream Found;
  Found << "calculator " << Field.Calculator << " field " << Field.Field << " is " << Field.Value;
  if (!std::isfinite(Field.Value)) return Found.str() + "\n";
  double Lower, Upper;
  const Envelope* Derived = nullptr;
  for (const auto& Range : DerivedRanges)
    if (Range.Calculator == Field.Calculator && Range.Field == Field.Field) Derived = &Range;
  Bounds Read;
  if (Derived) {
    Lower = Derived->Lower;
    Upper = Derived->Upper;
  } else if (BoundsOf(Field.Calculator, Field.Limits, &Read)) {
    Lower = Read.Lower;
    Upper = Read.Upper;
    if (Field.Calculator >= 10 && Field.Field == 2) {
      // The frequency rule moves the value to the bound it computed, and the
      // text shows that bound rounded to its decimals.
      Lower -= Read.LowerStep / 2;
      Upper += Read.UpperStep / 2;
    }
  } else {
    return "";  // a result-only field: no limits
  }
  // Bounds met exactly by the formulas may come out one rounding beyond.
  Lower -= std::fabs(Lower) * 1e-12;
  Upper += std::fabs(Upper) * 1e-12;
  if (Field.Value >= Lower && Field.Value <= Upper) return "";
  Found << ", outside " << Lower << " .. " << Upper << " (limits |" << Field.Limits << "|)\n";
  return Found.str();
}

}  // namespace

std::string SoakScript(uint64_t Seed, int Count) {
  std::mt19937_64 Random(Seed);
  enum { Main, Window, Help } Screen = Main;
  bool HelpFromWindow = false;
  std::string Script;
  for (int i = 0; i < Count; ++i) {
    const WeightedKey& Key = Screen == Main     ? Draw(MainKeys, Random)
                             : Screen == Window ? Draw(WindowKeys, Random)
                                                : Draw(HelpKeys, Random);
    Script += Key.Key;
    switch (Key.Then) {
      case WeightedKey::Stay:
        break;
      case WeightedKey::OpenWindow:
        Screen = Window;
        break;
      case WeightedKey::OpenHelp:
        HelpFromWindow = Screen == Window;
        Screen = Help;
        break;
      case WeightedKey::Leave:
        Screen = Screen == Help && HelpFromWindow ? Window : Main;
        break;
    }
  }
  // From the help viewer over a window, the first Esc closes the viewer and
  // the second the window; from anywhere else the second does nothing.
  return Script + "<Esc><Esc>";
}

bool ParseFieldDump(const std::string& Text, std::vector<DumpedField>* Fields) {
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    DumpedField Field;
    size_t Bar = Line.find('|');
    if (Bar == std::string::npos || Line.size() < Bar + 15 || Line.back() != '|') return false;
    Field.Limits = Line.substr(Bar + 1, 13);
    std::istringstream Numbers(Line.substr(0, Bar));
    std::string Value;
    if (!(Numbers >> Field.Calculator >> Field.Field >> Value)) return false;
    Field.Value = std::strtod(Value.c_str(), nullptr);  // also reads nan and inf
    Fields->push_back(Field);
  }
  return Fields->size() == 36;
}

std::string SoakFindings(int Status, const std::string& Errors, const std::vector<std::string>& Screen,
                         const std::string& FieldDump) {
  std::ostringstream Found;
  if (Status != 0) Found << "exit status " << Status << "\n";
  if (!Errors.empty()) Found << "standard error:\n" << Errors << "\n";
  for (size_t Row = 0; Row < Screen.size(); ++Row)
    if (Screen[Row].find("The programme has crashed!") != std::string::npos)
      Found << "crash screen, row " << Row << "\n";
  if (Screen.size() != 30) {
    Found << "the screen has " << Screen.size() << " rows\n";
  } else {
    static const char* const Items[12][2] = {
        {"(1) Voltage Ratio", "(7) Extra loss dB"},    {"(2) Power   Ratio", "(8) Noise figure"},
        {"(3) Power <> dBm", "(9) Cascaded noise"},    {"(4) Volts across Zo", "(A) Line of sight"},
        {"(5) dB mV in  75", "(B) Parabolic antenna"}, {"(6) VSWR <> Return", "(C) Yagi gain"},
    };
    for (int Row = 9; Row <= 14; ++Row)
      for (int Column = 0; Column < 2; ++Column)
        if (Screen[Row].find(Items[Row - 9][Column]) == std::string::npos)
          Found << "main screen: row " << Row << " lacks \"" << Items[Row - 9][Column] << "\"\n";
    if (Screen[27].find("F1 for help and information") == std::string::npos) Found << "main screen: no F1 hint\n";
    for (int Row = 19; Row <= 25; ++Row)
      if (Screen[Row].find_first_not_of(' ') != std::string::npos)
        Found << "main screen: row " << Row << " is not clear: " << Screen[Row] << "\n";
  }
  std::vector<DumpedField> Fields;
  if (!ParseFieldDump(FieldDump, &Fields)) {
    Found << "the field dump does not read:\n" << FieldDump << "\n";
    return Found.str();
  }
  for (const auto& Field : Fields) Found << FieldFinding(Field);
  return Found.str();
}

std::string RunSoakSession(const std::string& Script) {
  TemporaryDirectory Scratch;
  std::string KeysPath = Scratch.Path + "/keys", FieldsPath = Scratch.Path + "/fields";
  std::ofstream(KeysPath, std::ios::binary) << Script;
  RunResult Result =
      RunMeridox({"--keys-file", KeysPath, "--screen-text", "-", "--dump-fields", FieldsPath}, Scratch.Path);
  std::vector<std::string> Screen;
  std::istringstream Lines(Result.Output);
  for (std::string Line; std::getline(Lines, Line);) Screen.push_back(Line);
  std::ifstream In(FieldsPath, std::ios::binary);
  std::string Dump((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  return SoakFindings(Result.Status, Result.Errors, Screen, Dump);
}

#include "host/script/CalcHost.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/ClipboardText.h"
#include "host/common/Excerpt.h"
#include "host/common/KeyTable.h"
#include "host/common/ScreenCells.h"
#include "platform/Host.h"

namespace {

// What the calculations need of the program, handed in by main.
const CalcProgram* Program = nullptr;

// The keystrokes the host types besides the settings' characters.
constexpr uint16_t KeyEnter = KeystrokeEnter, KeyEsc = KeystrokeEscape, KeyBlank = KeystrokeSpace;
constexpr uint16_t KeyHome = GreyKeystroke(ScanHome), KeyUp = GreyKeystroke(ScanUp), KeyDown = GreyKeystroke(ScanDown);
constexpr uint16_t KeyCtrlC = KeystrokeCtrlC, KeyAltX = ScanKeystroke(ScanAltX);

// Where the window shows its texts, as the program lays them out (set by
// RunCalculations from Program): on a field's row the limits, the label (with
// calculator 10's joining "a") and the value; on the result row the result
// line's label and value, and the hint "Esc for menu".
CalcScreenLayout Layout;
const int &FirstFieldRow = Layout.FirstFieldRow, &LimitsFrom = Layout.LimitsFrom, &LimitsTo = Layout.LimitsTo;
const int &LabelFrom = Layout.LabelFrom, &LabelTo = Layout.LabelTo, &ValueFrom = Layout.ValueFrom,
          &ValueTo = Layout.ValueTo;
const int &ResultRow = Layout.ResultRow, &ResultLabelFrom = Layout.ResultLabelFrom,
          &ResultValueTo = Layout.ResultValueTo, &HintColumn = Layout.HintColumn;
// A main-menu item: "(K) " and the title.
const int& MenuItemCells = Layout.MenuItemCells;

struct CalculatorName {
  char Key;          // the menu key
  const char* Name;  // the short name, one word
};
const CalculatorName Calculators[13] = {
    {0, ""},           {'1', "vratio"}, {'2', "pratio"},  {'3', "power"}, {'4', "volts"}, {'5', "dbmv"}, {'6', "vswr"},
    {'7', "lineloss"}, {'8', "noise"},  {'9', "cascade"}, {'A', "path"},  {'B', "dish"},  {'C', "yagi"},
};

struct Setting {
  int Field;
  std::string Text;  // UTF-8, as given
};

struct Request {
  int Calculator = 0;
  std::vector<Setting> Settings;
};

int FindCalculator(const std::string& Word) {
  for (int Id = 1; Id <= 12; ++Id) {
    if (Word.size() == 1 && std::toupper(static_cast<unsigned char>(Word[0])) == Calculators[Id].Key) return Id;
    if (strcasecmp(Word.c_str(), Calculators[Id].Name) == 0) return Id;
  }
  return 0;
}

// Reads "CALC [SETTING]..." into Out; false with Error set for a word that
// names no calculator or field, or a field the cursor never reaches.
bool ParseRequest(const std::vector<std::string>& Words, Request* Out, std::string* Error) {
  Out->Calculator = Words.empty() ? 0 : FindCalculator(Words[0]);
  Out->Settings.clear();
  if (Out->Calculator == 0) {
    *Error = Words.empty() ? "no calculator given"
                           : "unknown calculator \"" + Excerpt(Words[0]) + "\" (see meridox --calc list)";
    return false;
  }
  std::string Name = std::string("calculator ") + Calculators[Out->Calculator].Key;
  int LastField = Program->LastEditableRow(Out->Calculator) - (FirstFieldRow - 1);
  for (size_t i = 1; i < Words.size(); ++i) {
    const std::string& Word = Words[i];
    size_t Equals = Word.find('=');
    Setting Given{1, Word};
    if (Equals != std::string::npos && Equals > 0 && Word.find_first_not_of("0123456789") == Equals) {
      Given.Field = Equals > 2 ? 0 : std::atoi(Word.substr(0, Equals).c_str());
      Given.Text = Word.substr(Equals + 1);
      if (Given.Field < 1 || Given.Field > 3) {
        *Error = Name + ": no field " + Word.substr(0, Equals) + " (fields 1-3)";
        return false;
      }
      if (Given.Field > LastField) {
        *Error = Name + ": field " + std::to_string(Given.Field) + " is a result and cannot be set";
        return false;
      }
    }
    Out->Settings.push_back(Given);
  }
  return true;
}

std::vector<std::string> SplitWords(const char* Line) {
  std::vector<std::string> Words;
  std::string Word;
  for (const char* At = Line;; ++At) {
    bool Blank = *At == ' ' || *At == '\t' || *At == '\r' || *At == '\n' || *At == '\0';
    if (!Blank)
      Word += *At;
    else if (!Word.empty())
      Words.push_back(std::move(Word)), Word.clear();
    if (*At == '\0') return Words;
  }
}

// Unicode characters of a UTF-8 text; a malformed byte stands for itself (as
// in ISO 8859-1, where B5h is µ).
std::vector<char32_t> Characters(const std::string& Text) {
  std::vector<char32_t> Result;
  for (size_t At = 0; At < Text.size();) {
    int32_t Character;
    size_t Length = Utf8Decode(Text.data(), Text.size(), At, &Character);
    if (Length == 0 || Character < 0) Character = static_cast<uint8_t>(Text[At]), Length = 1;
    Result.push_back(static_cast<char32_t>(Character));
    At += Length;
  }
  return Result;
}

// The character of a cell drawn on colour 0, as the program reads it back;
// a blank cell reads as a blank.
uint8_t CellCode(int Column, int Row) {
  uint8_t Code = DisplayGlyphCode(Display, Column, Row);
  return Code == 0 ? ' ' : Code;
}

std::string Trimmed(const std::string& Text, bool Dots = false) {
  size_t From = 0, To = Text.size();
  while (From < To && (Text[From] == ' ' || (Dots && Text[From] == '.'))) ++From;
  while (To > From && Text[To - 1] == ' ') --To;
  return Text.substr(From, To - From);
}

// What cells From..To of Row show, as UTF-8 with the blanks at both ends
// (and, for a label, its padding dots) taken off. The highlight bar of the
// current field's label is read in its two colours, the rest as the program
// reads cells drawn on colour 0.
std::string ScreenString(int Row, int From, int To, bool Label = false, bool Highlighted = false) {
  std::string Text;
  for (int Column = From; Column <= To; ++Column) {
    if (Highlighted) {
      Text += CellUtf8(ReadScreenCell(Display, Column, Row));
    } else {
      uint8_t Code = CellCode(Column, Row);
      Text += ClipboardUtf8(&Code, 1);
    }
  }
  return Trimmed(Text, Label);
}

// A shown value cut into its number and its unit text: "100.0 W" gives
// "100.0" and "W", "1.620°" gives "1.620" and "°".
void SplitShown(const std::string& Shown, std::string* Number, std::string* Unit) {
  size_t End = Shown.find_first_not_of("0123456789.,-");
  if (End == std::string::npos) End = Shown.size();
  *Number = Shown.substr(0, End);
  *Unit = Trimmed(Shown.substr(End));
}

std::string Json(const std::string& Text) {
  std::string Out = "\"";
  for (unsigned char Character : Text) {
    if (Character == '"' || Character == '\\') {
      Out += '\\';
      Out += static_cast<char>(Character);
    } else if (Character < 0x20) {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04x", Character);
      Out += Escape;
    } else {
      Out += static_cast<char>(Character);
    }
  }
  return Out + "\"";
}

// The double as the shortest %g text that reads back as the same double.
std::string ExactNumber(double Value) {
  char Text[32];
  for (int Digits = 15; Digits <= 17; ++Digits) {
    std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
    if (std::strtod(Text, nullptr) == Value) break;
  }
  return Text;
}

class CalcHost : public Host {
 public:
  CalcHost(const Options& Settings, bool FromInput, bool ListOnly, Request OneShot)
      : Format(Settings.Format),
        FromInput(FromInput),
        ListOnly(ListOnly),
        Given(std::move(OneShot)),
        TickCount(TimerTicksOfTime(static_cast<uint32_t>(Settings.StartSeconds))) {
    Program->KeepStart();
    Interactive = FromInput && isatty(STDIN_FILENO);
  }

  HostMicroseconds Now() override {
    // " Error! " stands on the row while the error tone sounds and pauses,
    // which the tone times by reading the tick counter.
    if (WatchRow && !ErrorSeen) {
      static const char Mark[] = "Error!";
      bool Seen = true;
      for (int i = 0; i < 6 && Seen; ++i) Seen = CellCode(ValueFrom + 1 + i, WatchRow) == Mark[i];
      ErrorSeen = Seen;
    }
    return TimerMicroseconds(++TickCount);  // a tick at each look, as in the script host
  }

  void PollInput() override {
    KeyboardSetShiftState(0);
    if (KeyboardCount() > 0) return;
    if (!MenuRead) ReadMenu();
    Advance();
  }

  // Every poll with the buffer empty types a key: the program never waits.
  void WaitForInput(HostMicroseconds) override {}
  void Present(const DisplayChanges&) override {}

  void ClipboardText(const uint8_t* Text, int Length) override { Copied = ClipboardUtf8(Text, Length); }

  void Finish(int Status) override {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "meridox: cannot write to standard output: %s\n", std::strerror(errno));
      std::exit(1);
    }
    if (!Ended) {
      std::fprintf(stderr, "meridox: the program ended (exit code %d) before the calculations were done\n", Status);
      std::exit(1);
    }
    std::exit(Failed ? 1 : 0);
  }

 private:
  enum class StepKind { Key, Type, CheckTyped, Enter, CheckAccepted, Read, PrintCopy };
  struct Step {
    StepKind Kind;
    uint16_t Key;  // Key
    int Setting;   // Type, CheckTyped, Enter, CheckAccepted: its index
  };

  // Types the next key, after the checks that come before it; at the end of
  // a calculation starts the next, and after the last ends the program.
  void Advance() {
    for (;;) {
      if (NextKey < Keys.size()) {
        KeyboardPush(Keys[NextKey++]);
        return;
      }
      if (NextStep == Steps.size() && !StartNext()) {
        Ended = true;
        KeyboardPush(KeyAltX);
        return;
      }
      const Step& Current = Steps[NextStep++];
      switch (Current.Kind) {
        case StepKind::Key:
          KeyboardPush(Current.Key);
          return;
        case StepKind::Type:
          TypeSetting(Work.Settings[Current.Setting]);
          break;
        case StepKind::CheckTyped:
          // A character the field does not take is dropped by the editor
          // (as are those beyond the field's end): fewer characters stand
          // on the row than were given.
          if (NonBlankCells(Row(Current.Setting)) != NonBlankCharacters(Work.Settings[Current.Setting].Text))
            Reject(Current.Setting);
          break;
        case StepKind::Enter:
          WatchRow = Row(Current.Setting);
          ErrorSeen = false;
          KeyboardPush(KeyEnter);
          return;
        case StepKind::CheckAccepted:
          WatchRow = 0;
          if (ErrorSeen) Reject(Current.Setting);
          break;
        case StepKind::Read:
          if (!WindowShown()) {
            Report("the calculator's window did not open");
            Abandon();
          } else if (Format == "text") {
            Copied.clear();
            KeyboardPush(KeyCtrlC);
            return;
          } else {
            PrintFields();
          }
          break;
        case StepKind::PrintCopy:
          Print(Copied);
          break;
      }
    }
  }

  int Row(int SettingIndex) const { return FirstFieldRow - 1 + Work.Settings[SettingIndex].Field; }

  // The next calculation: the one of the command line, or the next line of
  // standard input that holds one. Its calculator starts from the values
  // and limits the program starts with. False when there is none.
  bool StartNext() {
    Steps.clear();
    NextStep = 0;
    if (ListOnly) {
      if (!Started) PrintList();
      Started = true;
      return false;
    }
    if (!FromInput) {
      if (Started) return false;
      Started = true;
      Work = Given;
    } else if (!ReadRequest()) {
      return false;
    }
    int Id = Work.Calculator;
    Program->RestoreStart(Id);

    uint16_t Open = TextKeystroke(static_cast<uint8_t>(Calculators[Id].Key));
    Steps.push_back({StepKind::Key, Open, 0});
    int At = FirstFieldRow;  // every opening starts on the first field
    for (size_t i = 0; i < Work.Settings.size(); ++i) {
      int Index = static_cast<int>(i);
      for (; At < Row(Index); ++At) Steps.push_back({StepKind::Key, KeyDown, 0});
      for (; At > Row(Index); --At) Steps.push_back({StepKind::Key, KeyUp, 0});
      Steps.push_back({StepKind::Type, 0, Index});
      Steps.push_back({StepKind::CheckTyped, 0, Index});
      Steps.push_back({StepKind::Enter, 0, Index});
      Steps.push_back({StepKind::CheckAccepted, 0, Index});
    }
    if (!Work.Settings.empty()) {
      // Opened again, the window draws every field from its stored value.
      Steps.push_back({StepKind::Key, KeyEsc, 0});
      Steps.push_back({StepKind::Key, Open, 0});
    }
    Steps.push_back({StepKind::Read, 0, 0});
    if (Format == "text") Steps.push_back({StepKind::PrintCopy, 0, 0});
    Steps.push_back({StepKind::Key, KeyEsc, 0});
    return true;
  }

  // The next line of standard input with a calculation on it; a line that
  // is not one is reported and skipped. False at the end of the input.
  bool ReadRequest() {
    if (Interactive) std::fflush(stdout);
    while (getline(&Line, &LineCapacity, stdin) >= 0) {
      ++LineNumber;
      std::vector<std::string> Words = SplitWords(Line);
      if (Words.empty() || Words[0][0] == '#') continue;
      std::string Error;
      if (ParseRequest(Words, &Work, &Error)) return true;
      Report(Error);
    }
    std::free(Line);
    Line = nullptr;
    return false;
  }

  // Blanks over the value shown, from its first column, then the setting's
  // characters from there: the setting typed over an empty line.
  void TypeSetting(const Setting& Given) {
    Keys.clear();
    NextKey = 0;
    int Row = FirstFieldRow - 1 + Given.Field;
    int Last = ValueFrom - 1;
    for (int Column = ValueTo; Column >= ValueFrom && Last < ValueFrom; --Column)
      if (CellCode(Column, Row) != ' ') Last = Column;
    Keys.push_back(KeyHome);
    for (int Column = ValueFrom; Column <= Last; ++Column) Keys.push_back(KeyBlank);
    Keys.push_back(KeyHome);
    for (char32_t Character : Characters(Given.Text)) {
      int Code = Cp437FromUnicode(Character);
      if (Code > 0) Keys.push_back(TextKeystroke(static_cast<uint8_t>(Code)));
    }
  }

  static int NonBlankCells(int Row) {
    int Count = 0;
    for (int Column = ValueFrom; Column <= ValueTo; ++Column) Count += CellCode(Column, Row) != ' ';
    return Count;
  }

  static int NonBlankCharacters(const std::string& Text) {
    int Count = 0;
    for (char32_t Character : Characters(Text)) Count += Character != ' ';
    return Count;
  }

  bool WindowShown() const {
    static const char Hint[] = "Esc for menu";
    for (int i = 0; i < 12; ++i)
      if (CellCode(HintColumn + i, ResultRow) != static_cast<uint8_t>(Hint[i])) return false;
    return true;
  }

  void Reject(int SettingIndex) {
    const Setting& Given = Work.Settings[SettingIndex];
    int Row = FirstFieldRow - 1 + Given.Field;
    Report(std::string("calculator ") + Calculators[Work.Calculator].Key + " field " + std::to_string(Given.Field) +
           " \"" + ScreenString(Row, LabelFrom, LabelTo, true, true) + "\": \"" + Excerpt(Given.Text) +
           "\" is not a valid entry (limits " + ScreenString(Row, LimitsFrom, LimitsTo) + ")");
    Abandon();
  }

  // Back to the menu: what is left of the calculation is dropped.
  void Abandon() {
    Keys.clear();
    NextKey = 0;
    Steps.assign(1, {StepKind::Key, KeyEsc, 0});
    NextStep = 0;
  }

  void Report(const std::string& Message) {
    Failed = true;
    std::fflush(stdout);
    if (FromInput)
      std::fprintf(stderr, "meridox: line %ld: %s\n", LineNumber, Message.c_str());
    else
      std::fprintf(stderr, "meridox: %s\n", Message.c_str());
  }

  void Print(const std::string& Text) {
    // Blocks of text are parted by a blank line; JSON Lines and TSV need none.
    if (Format == "text" && Printed > 0) std::fputc('\n', stdout);
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    ++Printed;
    if (Interactive) std::fflush(stdout);
  }

  // The menu titles, read once from the main screen.
  void ReadMenu() {
    MenuRead = true;
    for (int Id = 1; Id <= 12; ++Id) {
      int Column, Row;
      Program->MenuItemPlace(Id, &Column, &Row);
      std::string Item = ScreenString(Row, Column, Column + MenuItemCells - 1, false, true);
      Titles[Id] = Item.size() > 4 ? Item.substr(4) : Item;  // after "(K) "
    }
  }

  // The calculators, a line each: in JSON the object a calculation names its
  // calculator by, in TSV the three columns.
  void PrintList() {
    std::string Out;
    for (int Id = 1; Id <= 12; ++Id) {
      std::string Key(1, Calculators[Id].Key);
      if (Format == "json") {
        Out += CalculatorJson(Id) + "\n";
      } else if (Format == "tsv") {
        Out += Key + "\t" + Calculators[Id].Name + "\t" + Titles[Id] + "\n";
      } else {
        char Text[96];
        std::snprintf(Text, sizeof Text, "%c  %-9s %s\n", Calculators[Id].Key, Calculators[Id].Name,
                      Titles[Id].c_str());
        Out += Text;
      }
    }
    Print(Out);
  }

  std::string CalculatorJson(int Id) const {
    return "{\"key\":" + Json(std::string(1, Calculators[Id].Key)) + ",\"name\":" + Json(Calculators[Id].Name) +
           ",\"title\":" + Json(Titles[Id]) + "}";
  }

  // The fields and the result line as the window shows them, in JSON or TSV.
  void PrintFields() {
    int Id = Work.Calculator;
    std::string Out, Number, Unit;
    std::string LinePrefix = FromInput ? std::to_string(LineNumber) + "\t" : "";
    if (Format == "json") {
      Out = "{\"calculator\":" + CalculatorJson(Id) + ",\"fields\":[";
    }
    for (int Field = 1; Field <= 3; ++Field) {
      int Row = FirstFieldRow - 1 + Field;
      std::string Label = ScreenString(Row, LabelFrom, LabelTo, true, Row == FirstFieldRow);
      SplitShown(ScreenString(Row, ValueFrom, ValueTo), &Number, &Unit);
      std::string Value = ExactNumber(Program->FieldValue(Id, Field));
      if (Format == "json") {
        Out += std::string(Field > 1 ? "," : "") + "{\"field\":" + std::to_string(Field) + ",\"label\":" + Json(Label) +
               ",\"limits\":" + Json(ScreenString(Row, LimitsFrom, LimitsTo)) + ",\"shown\":" + Json(Number) +
               ",\"unit\":" + Json(Unit) + ",\"value\":" + Value + "}";
      } else {
        Out += LinePrefix + Label + "\t" + Number + "\t" + Unit + "\t" + Value + "\n";
      }
    }
    std::string ResultLabel = ScreenString(ResultRow, ResultLabelFrom, LabelTo, true);
    if (!ResultLabel.empty()) SplitShown(ScreenString(ResultRow, ValueFrom, ResultValueTo), &Number, &Unit);
    if (Format == "json") {
      Out += "],\"result\":";
      Out += ResultLabel.empty()
                 ? "null"
                 : "{\"label\":" + Json(ResultLabel) + ",\"shown\":" + Json(Number) + ",\"unit\":" + Json(Unit) + "}";
      Out += "}\n";
    } else if (!ResultLabel.empty()) {
      Out += LinePrefix + ResultLabel + "\t" + Number + "\t" + Unit + "\t\n";
    }
    Print(Out);
  }

  const std::string Format;
  const bool FromInput, ListOnly;
  const Request Given;
  bool Interactive = false;
  std::string Titles[13];
  bool MenuRead = false;

  Request Work;  // the calculation under way
  std::vector<Step> Steps;
  size_t NextStep = 0;
  std::vector<uint16_t> Keys;  // the keys of the setting being typed
  size_t NextKey = 0;
  int WatchRow = 0;  // the row whose entry was just confirmed
  bool ErrorSeen = false;
  std::string Copied;

  bool Started = false, Ended = false, Failed = false;
  long Printed = 0;
  char* Line = nullptr;
  size_t LineCapacity = 0;
  long LineNumber = 0;
  uint64_t TickCount;  // the virtual clock, started as the script host starts its
};

}  // namespace

int RunCalculations(const Options& Settings, const CalcProgram& ProgramAccess) {
  Program = &ProgramAccess;
  Layout = ProgramAccess.Layout;
  const std::string& Calculator = Settings.Calculator;
  bool FromInput = Calculator == "-", ListOnly = Calculator == "list";
  Request OneShot;
  if (FromInput || ListOnly) {
    if (!Settings.Positional.empty()) {
      std::fprintf(stderr, "meridox: --calc %s takes no settings\n", Calculator.c_str());
      return 2;
    }
  } else {
    std::vector<std::string> Words{Calculator};
    Words.insert(Words.end(), Settings.Positional.begin(), Settings.Positional.end());
    std::string Error;
    if (!ParseRequest(Words, &OneShot, &Error)) {
      std::fprintf(stderr, "meridox: %s\n", Error.c_str());
      return 2;
    }
  }
  Machine.Arguments.clear();           // the settings are no colour numbers
  static CalcHost* Running = nullptr;  // lives until the process ends from Finish
  Running = new CalcHost(Settings, FromInput, ListOnly, std::move(OneShot));
  ActiveHost = Running;
  PlatformReset();
  return ProgramAccess.Run();
}

// Fuzzes a whole --calc - batch: the input is the batch's text, run through
// the program in-process as `meridox --calc - --format json` runs it, on
// memory files for its standard input, output and error.
//
// For each input, reading the lines afresh:
//   - a blank line or a comment ('#' first) gets nothing; every other line
//     gets exactly one record naming it ("line"), in the order of the lines:
//     an error record for a line longer than 4096 bytes or with a NUL byte
//     and for every line with an error message (one at most, the record's
//     message the same), a calculation's record otherwise; warnings come only
//     for calculations; no message names a line that is not there;
//   - the status is 1 when there is an error message and 0 when there is none;
//   - each calculation's record is well-formed JSON: the calculator its line
//     names (by key or name), three fields numbered 1-3 with finite values,
//     each value the number the window shows for it (within the rounding of
//     its last digit, after the unit's prefix), and a result line with its
//     value checked the same way, or null;
//   - the last calculation line, run alone from the command line, gives the
//     same record (without "line") or the same messages: a line's answer does
//     not depend on the lines before it.
//
// A process runs the program once; here it runs twice an input, so before
// each run the program's own state is put back as it was before the first
// (its globals below). That this is all of it is checked: a reference batch
// run first, on the state as loaded, must come out the same after the reset,
// at the start and again every 1024 inputs.
//
// Built with -DMERIDOX_FUZZ=ON (the fuzz build); a run from the seeds:
//   build/fuzz/calc-batch-fuzzer -dict=fuzz/calc-batch.dict FOUND_DIR fuzz/calc-batch-corpus
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CalcAccess.h"
#include "app/ExitHandler.h"
#include "app/MainMenu.h"
#include "app/StartUp.h"
#include "console/Furniture.h"
#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "engine/Formulas.h"
#include "host/script/CalcHost.h"
#include "platform/Machine.h"
#include "window/HelpDocument.h"

namespace {

constexpr size_t MostLineBytes = 4096;

// The program's globals as they were before its first run, to put back
// before each: every one the program's headers declare that a run changes.
struct KeptGlobal {
  void* Address;
  std::vector<uint8_t> Bytes;
};
std::vector<KeptGlobal> KeptGlobals;

template <typename T>
void Keep(T& Global) {
  const uint8_t* Bytes = reinterpret_cast<const uint8_t*>(&Global);
  KeptGlobals.push_back({&Global, std::vector<uint8_t>(Bytes, Bytes + sizeof Global)});
}

void KeepProgramState() {
  Keep(ExitCode), Keep(FaultAddressKnown), Keep(FaultSegment), Keep(FaultOffset), Keep(ExitProc);
  Keep(SavedExitHandler), Keep(HighlightedItem), Keep(BarItem), Keep(ChosenCalculator), Keep(ColourChanged);
  Keep(MainScreenStale), Keep(InitialVideoMode), Keep(ExitFontLoad), Keep(DisplayCombination);
  Keep(DosVersionText), Keep(BackgroundColour), Keep(MenuColour), Keep(LastScanCode), Keep(CursorShown);
  Keep(InsertMode), Keep(LastTick), Keep(TextColour), Keep(PrivateFont), Keep(EntryBuffer), Keep(CurrentRow);
  Keep(CalculatorId), Keep(FieldValues), Keep(LimitsText), Keep(EntryChanged), Keep(RedrawFields);
  Keep(RefreshCurrentRow), Keep(UnitIndex), Keep(BeepEnabled), Keep(ResultLabelIndex), Keep(ResultValue);
  Keep(HelpTopLine);
}

void RestoreProgramState() {
  for (const KeptGlobal& Each : KeptGlobals) std::memcpy(Each.Address, Each.Bytes.data(), Each.Bytes.size());
}

struct Outcome {
  int Status;
  std::string Output, Messages;
};

struct Line {
  std::string Text;
  long Number;
  enum Kind { Bad, Nothing, Calculation } Kind;
  std::vector<std::string> Words;
};

[[noreturn]] void Fail(const char* What, const std::string& Detail, const std::string& Input) {
  std::fprintf(stderr, "calc batch fuzzer: %s\n  %s\n  input of %zu bytes\n", What, Detail.c_str(), Input.size());
  std::abort();
}

// The program's side of the calculations, as main hands it in, with a run
// that returns.
CalcProgram ProgramAccess() {
  CalcProgram Access = CalculatorAccess();
  Access.Run = [] {
    int Status = RunProgram();
    delete[] HelpDocument;  // a process's run keeps it to its end
    HelpDocument = nullptr;
    return Status;
  };
  return Access;
}

std::string ReadBack(int File) {
  std::string Text;
  char Buffer[65536];
  lseek(File, 0, SEEK_SET);
  for (ssize_t Got; (Got = read(File, Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, static_cast<size_t>(Got));
  close(File);
  return Text;
}

// The calculations of Calculator and Settings ("-": the batch Input), from
// the values the program starts with.
Outcome Run(const std::string& Calculator, const std::vector<std::string>& Settings, const std::string& Input) {
  int In = memfd_create("input", 0), Out = memfd_create("output", 0), Err = memfd_create("messages", 0);
  if (In < 0 || Out < 0 || Err < 0) Fail("no memory file", std::strerror(errno), Input);
  if (write(In, Input.data(), Input.size()) != static_cast<ssize_t>(Input.size())) Fail("short write", "", Input);
  lseek(In, 0, SEEK_SET);
  RestoreProgramState();
  Machine = MachineSettings{};
  Options Given;
  Given.HostChoice = Options::Calculate;
  Given.Calculator = Calculator;
  Given.Positional = Settings;
  Given.Format = "json";
  static const CalcProgram Access = ProgramAccess();
  Outcome Result;
  Result.Status = RunCalculations(Given, Access, {In, Out, Err});
  close(In);
  Result.Output = ReadBack(Out);
  Result.Messages = ReadBack(Err);
  return Result;
}

// The batch's lines as a reader of the input sees them.
std::vector<Line> LinesOf(const std::string& Input) {
  std::vector<Line> Lines;
  for (size_t From = 0; From < Input.size();) {
    size_t End = Input.find('\n', From);
    if (End == std::string::npos) End = Input.size();
    Line Each{Input.substr(From, End - From), static_cast<long>(Lines.size() + 1), Line::Nothing, {}};
    From = End + 1;
    std::string Word;
    for (char Character : Each.Text + " ") {
      if (Character != ' ' && Character != '\t' && Character != '\r')
        Word += Character;
      else if (!Word.empty())
        Each.Words.push_back(Word), Word.clear();
    }
    if (Each.Text.size() > MostLineBytes || Each.Text.find('\0') != std::string::npos)
      Each.Kind = Line::Bad;
    else if (!Each.Words.empty() && Each.Words[0][0] != '#')
      Each.Kind = Line::Calculation;
    Lines.push_back(std::move(Each));
  }
  return Lines;
}

// A line's messages: its error (one at most) and its warnings, each as
// "meridox: " would follow it alone.
struct LineMessages {
  std::string Error;
  std::vector<std::string> Warnings;
};

// The messages by the line they name; a message naming no line fails.
std::vector<LineMessages> MessagesByLine(const std::string& Messages, size_t LineCount, const std::string& Input) {
  std::vector<LineMessages> ByLine(LineCount + 1);
  for (size_t From = 0; From < Messages.size();) {
    size_t End = Messages.find('\n', From);
    if (End == std::string::npos) Fail("a message without its line end", Messages.substr(From), Input);
    std::string Message = Messages.substr(From, End - From);
    From = End + 1;
    char* After = nullptr;
    long Number =
        std::strncmp(Message.c_str(), "meridox: line ", 14) == 0 ? std::strtol(Message.c_str() + 14, &After, 10) : 0;
    if (Number < 1 || static_cast<size_t>(Number) > LineCount || std::strncmp(After, ": ", 2) != 0)
      Fail("a message that names no line of the batch", Message, Input);
    LineMessages& Of = ByLine[Number];
    if (std::strncmp(After + 2, "warning: ", 9) == 0) {
      if (!Of.Error.empty()) Fail("a warning after the line's error", Message, Input);
      Of.Warnings.push_back(After + 2);
    } else {
      if (!Of.Error.empty()) Fail("two errors for one line", Message, Input);
      Of.Error = After + 2;
    }
  }
  return ByLine;
}

// Whether Word names the calculator that the record's object describes.
bool Names(const std::string& Word, const nlohmann::json& Calculator) {
  std::string Key = Calculator.at("key"), Name = Calculator.at("name");
  if (Word.size() == 1) return std::toupper(static_cast<unsigned char>(Word[0])) == Key[0];
  return strcasecmp(Word.c_str(), Name.c_str()) == 0;
}

// The power of ten a shown unit's prefix stands for: "kW" 3, "µV" -6; 0 for
// a unit without one.
int PrefixPower(const std::string& Unit) {
  static const struct {
    const char* Prefix;
    int Power;
  } Prefixes[] = {{"p", -12}, {"n", -9}, {"µ", -6}, {"m", -3}, {"k", 3}, {"M", 6}};
  if (Unit.size() < 2 || (Unit.back() != 'W' && Unit.back() != 'V')) return 0;
  std::string Prefix = Unit.substr(0, Unit.size() - 1);
  for (const auto& Each : Prefixes)
    if (Prefix == Each.Prefix) return Each.Power;
  return 0;
}

// The field's value against what the window shows for it: the shown digits
// (grouping commas left out) are the value in the unit shown, rounded at
// their last decimal. Values too large for the field's cells are left out.
void CheckShown(const nlohmann::json& Field, const std::string& Input) {
  std::string Shown = Field.at("shown"), Unit = Field.at("unit"), Plain;
  double Value = Field.at("value").get<double>();
  if (!std::isfinite(Value)) Fail("a value that is not finite", Field.dump(), Input);
  for (char Character : Shown)
    if (Character != ',') Plain += Character;
  char* End = nullptr;
  double Number = std::strtod(Plain.c_str(), &End);
  if (Plain.empty() || *End != '\0') Fail("a field shows no number", Field.dump(), Input);
  double InUnit = Value / std::pow(10.0, PrefixPower(Unit));
  if (std::fabs(InUnit) >= 1e12) return;
  size_t Point = Plain.find('.');
  int Decimals = Point == std::string::npos ? 0 : static_cast<int>(Plain.size() - Point - 1);
  double Tolerance = 0.5 * std::pow(10.0, -Decimals) * (1 + 1e-6) + 1e-12 * std::fabs(InUnit);
  if (std::fabs(InUnit - Number) > Tolerance) Fail("a value other than the window shows", Field.dump(), Input);
}

// The error record of a line: its number and the message given for it.
void CheckErrorRecord(const std::string& Text, const Line& Each, const std::string& Message, const std::string& Input) {
  try {
    nlohmann::json Record = nlohmann::json::parse(Text);
    if (Record.at("line") != Each.Number || Record.at("error").at("message") != Message)
      Fail("an error record other than the line's message", Text + " / " + Message, Input);
  } catch (const nlohmann::json::exception& Error) {
    Fail("an error record that is no record", std::string(Error.what()) + ": " + Text, Input);
  }
}

// One record: the calculation Each asked for, three fields, a result.
void CheckRecord(const std::string& Text, const Line& Each, const std::string& Input) {
  nlohmann::json Record;
  try {
    Record = nlohmann::json::parse(Text);
    if (Record.at("line") != Each.Number) Fail("a record naming another line", Text, Input);
    if (!Names(Each.Words[0], Record.at("calculator"))) Fail("the record of another calculator", Text, Input);
    const nlohmann::json& Fields = Record.at("fields");
    if (!Fields.is_array() || Fields.size() != 3) Fail("a record without three fields", Text, Input);
    for (int Field = 1; Field <= 3; ++Field) {
      const nlohmann::json& This = Fields[Field - 1];
      if (This.at("field") != Field || !This.at("value").is_number() || !This.at("label").is_string() ||
          !This.at("limits").is_string())
        Fail("a field out of place", Text, Input);
      CheckShown(This, Input);
    }
    const nlohmann::json& Result = Record.at("result");
    if (!Result.is_null()) {
      if (Result.at("label").get<std::string>().empty() || !Result.at("shown").is_string() ||
          !Result.at("unit").is_string() || !Result.at("value").is_number())
        Fail("a result line without its texts and value", Text, Input);
      CheckShown(Result, Input);
    }
  } catch (const nlohmann::json::exception& Error) {
    Fail("a record that is no record", std::string(Error.what()) + ": " + Text, Input);
  }
}

// The line alone, on the command line: the same record without its line
// number, or the same messages.
void CheckAlone(const Line& Each, const std::string& Record, const LineMessages& Messages, const std::string& Input) {
  if (Each.Words[0] == "-" || Each.Words[0] == "list") return;  // the command line's batch and list
  std::vector<std::string> Settings(Each.Words.begin() + 1, Each.Words.end());
  Outcome Alone = Run(Each.Words[0], Settings, "");
  std::string Expected;
  for (const std::string& Warning : Messages.Warnings) Expected += "meridox: " + Warning + "\n";
  if (!Messages.Error.empty()) {
    Expected += "meridox: " + Messages.Error + "\n";
    if (Alone.Messages != Expected || Alone.Output != "" || Alone.Status == 0)
      Fail("alone, the line gets other messages", Expected + " / " + Alone.Messages, Input);
    return;
  }
  std::string Prefix = "{\"line\":" + std::to_string(Each.Number) + ",";
  if (Record.compare(0, Prefix.size(), Prefix) != 0) Fail("a record not starting with its line", Record, Input);
  if (Alone.Output != "{" + Record.substr(Prefix.size()) + "\n" || Alone.Messages != Expected || Alone.Status != 0)
    Fail("alone, the line gets another record", Record + " / " + Alone.Output + Alone.Messages, Input);
}

// Every calculator, settings in all fields, rejected settings and lines.
const char ReferenceBatch[] =
    "1 0.999999\n2 1E3 3=-2\n3 5\xc2\xb5W\n3 5X\n4 2=75 3=0\n5 5uV\n6 3=14\n7 2 2=10\n8 3=2E4\n# comment\n"
    "9 1=1 2=20 3=10\nZ 1\nA 1=144 2=50\nB 1296 2=3\nC 144 2=60\nyagi 30\n7 3=5\n";
Outcome Reference;

// The reference batch after the reset against its run on the state as
// loaded.
void CheckReset(const char* When) {
  Outcome Again = Run("-", {}, ReferenceBatch);
  if (Again.Status != Reference.Status || Again.Output != Reference.Output || Again.Messages != Reference.Messages)
    Fail("a run after the reset differs from the first: a global of the program is not put back", When, ReferenceBatch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KeepProgramState();
  Reference = Run("-", {}, ReferenceBatch);
  CheckReset("at the start");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string Input(reinterpret_cast<const char*>(Data), Size);
  std::vector<Line> Lines = LinesOf(Input);
  Outcome Batch = Run("-", {}, Input);
  std::vector<LineMessages> Messages = MessagesByLine(Batch.Messages, Lines.size(), Input);
  size_t From = 0;
  const Line* Last = nullptr;
  std::string LastRecord;
  bool Errors = false;
  for (const Line& Each : Lines) {
    const LineMessages& Of = Messages[Each.Number];
    Errors = Errors || !Of.Error.empty();
    if (Each.Kind == Line::Bad && Of.Error.empty())
      Fail("a bad line without a message", Each.Text.substr(0, 80), Input);
    if (Each.Kind != Line::Calculation && !Of.Warnings.empty())
      Fail("a warning for no calculation", Of.Warnings[0], Input);
    if (Each.Kind == Line::Nothing) {
      if (!Of.Error.empty()) Fail("a message for no calculation", Of.Error, Input);
      continue;
    }
    size_t End = Batch.Output.find('\n', From);
    if (End == std::string::npos) Fail("a line without its record", Each.Text.substr(0, 80), Input);
    std::string Record = Batch.Output.substr(From, End - From);
    From = End + 1;
    if (!Of.Error.empty())
      CheckErrorRecord(Record, Each, Of.Error, Input);
    else
      CheckRecord(Record, Each, Input);
    if (Each.Kind == Line::Calculation) Last = &Each, LastRecord = Record;
  }
  if (From != Batch.Output.size()) Fail("a record for no line", Batch.Output.substr(From, 200), Input);
  if (Batch.Status != (Errors ? 1 : 0))
    Fail("a status that does not follow the error messages", std::to_string(Batch.Status), Input);
  if (Last) CheckAlone(*Last, LastRecord, Messages[Last->Number], Input);
  static long Inputs = 0;
  if (++Inputs % 1024 == 0) CheckReset("after the inputs so far");
  return 0;
}

#include "host/script/CalcHost.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/common/ClipboardText.h"
#include "host/common/Excerpt.h"
#include "host/script/CalcHints.h"
#include "host/script/CalcKeys.h"
#include "host/script/CalcOutput.h"
#include "host/script/CalcRequest.h"
#include "host/script/CalcScreen.h"
#include "host/script/CalcStreams.h"
#include "platform/Host.h"

namespace {

// Drives the program through the calculations: every poll with the keyboard
// buffer empty types the next key of the calculation under way, after the
// checks and readings that come before it.
class CalcHost : public Host {
 public:
  CalcHost(const Options& Settings, const CalcProgram& Program, const CalcDescriptors& Descriptors, bool FromInput,
           bool ListOnly, Request OneShot)
      : Program(Program),
        FromInput(FromInput),
        ListOnly(ListOnly),
        Given(std::move(OneShot)),
        Streams(Descriptors.Input, Descriptors.Output, Descriptors.Messages),
        Printer(CalcFormatNamed(Settings.Format), Streams),
        TickCount(TimerTicksOfTime(static_cast<uint32_t>(Settings.StartSeconds))) {
    Program.KeepStart();
  }

  HostMicroseconds Now() override {
    // " Error! " stands on the row while the error tone sounds and pauses,
    // which the tone times by reading the tick counter.
    if (WatchRow && !ErrorSeen) ErrorSeen = ErrorShown(WatchRow);
    return TimerMicroseconds(++TickCount);  // a tick at each look, as in the script host
  }

  void PollInput() override {
    KeyboardSetShiftState(0);
    if (KeyboardCount() > 0) return;
    if (!MenuRead) ReadMenuTitles(Titles), MenuRead = true;
    Advance();
  }

  // Every poll with the buffer empty types a key: the program never waits.
  void WaitForInput(HostMicroseconds) override {}
  void Present(const DisplayChanges&) override {}

  void ClipboardText(const uint8_t* Text, int Length) override { Copied = ClipboardUtf8(Text, Length); }

  void Finish(int Status) override { std::exit(Conclude(Status)); }

  // The exit status of the calculations after the program ended with
  // Status: what is left written out, 1 when it cannot be or when any
  // calculation failed. Called by Finish, or by RunCalculations when the
  // program's run returns.
  int Conclude(int Status) {
    if (!Streams.Flush()) {
      Failed = true;
      Printer.Report(0, Streams.WriteError());
    } else if (!Ended) {
      Printer.Report(0,
                     "the program ended (exit code " + std::to_string(Status) + ") before the calculations were done");
      Failed = true;
    }
    return Failed ? 1 : 0;
  }

 private:
  // Types the next key, after the steps that come before it; at the end of
  // a calculation starts the next, and after the last ends the program.
  void Advance() {
    for (;;) {
      if (NextKey < Keys.size()) {
        KeyboardPush(Keys[NextKey++]);
        return;
      }
      if (NextStep == Steps.size() && !StartNext()) {
        Ended = true;
        KeyboardPush(CalcEndKey);
        return;
      }
      if (TakeStep(Steps[NextStep++])) return;
    }
  }

  // Does Current; true when it typed a key, which the program must take
  // before the next step.
  bool TakeStep(const CalcStep& Current) {
    switch (Current.Kind) {
      case CalcStepKind::Key:
        KeyboardPush(Current.Key);
        return true;
      case CalcStepKind::Blank:
        return Blank(Current.Setting);
      case CalcStepKind::TypeCharacter:
        return TypeCharacter(Current.Setting, Current.Character);
      case CalcStepKind::CheckCharacter:
        return CheckCharacter(Current.Setting, Current.Character);
      case CalcStepKind::Enter:
        WatchRow = Row(Current.Setting);
        ErrorSeen = false;
        KeyboardPush(Current.Key);
        return true;
      case CalcStepKind::CheckAccepted:
        WatchRow = 0;
        if (ErrorSeen)
          Refuse(Current.Setting, Refusal::Invalid);
        else if (!CommasGroupThousands(Work.Settings[Current.Setting].Text))
          WarnOfCommas(Current.Setting);
        return false;
      case CalcStepKind::Read:
        return Read();
      case CalcStepKind::PrintCopy:
        Printer.PrintCopy(Copied, InputLine());
        return false;
    }
    return false;
  }

  // The Blank step: the setting's characters taken apart, and the keys that
  // blank the field typed; a setting longer than an entry holds is refused
  // before anything is typed, as the window would replace its last character.
  bool Blank(int SettingIndex) {
    int OnRow = Row(SettingIndex);
    Typing = SettingCharacters(Work.Settings[SettingIndex].Text, &TypingStarts);
    if (static_cast<int>(Typing.size()) > Program.EntryCharacters) {
      Refuse(SettingIndex, Refusal::Length);
      return false;
    }
    Keys = BlankingKeys(ShownValueCells(OnRow));
    NextKey = 0;
    return false;
  }

  // Types character Index of the setting; one that no key types is refused.
  bool TypeCharacter(int SettingIndex, int Index) {
    uint16_t Key = CharacterKey(Typing[Index]);
    if (Key == 0) {
      Refuse(SettingIndex, Refusal::Character, Index);
      return false;
    }
    KeyboardPush(Key);
    return true;
  }

  // A character the field does not take is dropped by the editor: the
  // blanked cell it goes to (the one after those taken before it, as each is
  // typed over the last) stays blank, and the setting is refused.
  bool CheckCharacter(int SettingIndex, int Index) {
    if (Typing[Index] != ' ' && ValueCellBlank(Row(SettingIndex), Index))
      Refuse(SettingIndex, Refusal::Character, Index);
    return false;
  }

  // The Read step: the results printed from the window, or in text copied
  // first; true when it typed the copy key.
  bool Read() {
    if (!WindowShown()) {
      Report("the calculator's window did not open");
      Abandon();
    } else if (Printer.Format == CalcFormat::Text) {
      Copied.clear();
      KeyboardPush(CalcCopyKey);
      return true;
    } else {
      Printer.PrintRecord(ReadRecord(Work.Calculator, Program.FieldValue, Program.ResultValue()), Titles, InputLine());
    }
    return false;
  }

  int Row(int SettingIndex) const { return CalcFieldRow(Work.Settings[SettingIndex].Field); }

  // The line of standard input the calculation under way came from; 0 for
  // the command line's.
  long InputLine() const { return FromInput ? LineNumber : 0; }

  // The next calculation: the one of the command line, or the next line of
  // standard input that holds one. Its calculator starts from the values
  // and limits the program starts with. False when there is none.
  bool StartNext() {
    Steps.clear();
    NextStep = 0;
    if (Streams.WriteFailed()) return false;  // the results would be lost: no more calculations
    if (ListOnly) {
      if (!Started) Printer.PrintList(Titles);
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
    Program.RestoreStart(Work.Calculator);
    Steps = CalculationSteps(Work, Printer.Format == CalcFormat::Text, Program.EntryCharacters);
    return true;
  }

  // The next line of standard input with a calculation on it; a line that
  // is not one is reported and skipped. False at the end of the input.
  bool ReadRequest() {
    std::string Line, Error;
    for (;;) {
      CalcStreams::LineState State = Streams.ReadLine(MostLineBytes, &Line);
      // The answers so far lost as they were written out before a wait: no
      // more calculations.
      if (State == CalcStreams::InputEnded || Streams.WriteFailed()) return false;
      if (State == CalcStreams::InputFailed) {
        Failed = true;
        Printer.Report(0, "cannot read standard input: " + Streams.ReadError());
        return false;
      }
      ++LineNumber;
      LineKind Kind = ParseLine(Line, State == CalcStreams::LineTooLong, Program.LastEditableRow, &Work, &Error);
      if (Kind == LineKind::Calculation) return true;
      if (Kind == LineKind::Refused) Report(Error);
    }
  }

  // Refuses the setting for Reason (Index: the character dropped), with what
  // its field takes, and drops the calculation.
  void Refuse(int SettingIndex, Refusal Reason, int Index = 0) {
    RefusedSetting Refused;
    Refused.Calculator = Work.Calculator;
    Refused.Given = Work.Settings[SettingIndex];
    int OnRow = Row(SettingIndex);
    Refused.Label = ShownLabel(OnRow, true);
    Refused.Limits = ShownLimits(OnRow);
    Refused.Reason = Reason;
    if (Reason == Refusal::Character) Refused.Character = ShownCharacter(Refused.Given.Text, TypingStarts[Index]);
    Refused.Holds = Program.EntryCharacters;
    std::string Unit = ValueUnit(Program.FieldText(Work.Calculator, Refused.Given.Field));
    Refused.Takes =
        FieldTakesText(FieldTakes(Refused.Given.Field), Refused.Limits, Unit, Refused.Label, Refused.Given.Text);
    Failed = true;
    Printer.Refuse(InputLine(), Refused, Titles);
    Abandon();
  }

  // The warning for an accepted setting whose comma groups no thousands:
  // the value as the window shows it again, in its own grouping.
  void WarnOfCommas(int SettingIndex) {
    const Setting& Given = Work.Settings[SettingIndex];
    int OnRow = Row(SettingIndex);
    Printer.Warn(InputLine(), CommaWarning(Work.Calculator, Given, ShownLabel(OnRow, true), ShownValue(OnRow)));
  }

  // What the editor of Field of the calculator under way takes.
  std::function<bool(uint8_t)> FieldTakes(int Field) const {
    return [this, Field](uint8_t Character) { return Program.FieldTakes(Work.Calculator, Field, Character); };
  }

  // Back to the menu: what is left of the calculation is dropped.
  void Abandon() {
    Keys.clear();
    NextKey = 0;
    Steps.assign(1, {CalcStepKind::Key, CalcMenuKey, 0});
    NextStep = 0;
  }

  void Report(const std::string& Message) {
    Failed = true;
    Printer.Report(InputLine(), Message);
  }

  const CalcProgram& Program;
  const bool FromInput, ListOnly;
  const Request Given;
  CalcStreams Streams;
  CalcPrinter Printer;
  std::string Titles[13];
  bool MenuRead = false;

  Request Work;  // the calculation under way
  std::vector<CalcStep> Steps;
  size_t NextStep = 0;
  std::vector<uint16_t> Keys;  // the keys that blank the field
  size_t NextKey = 0;
  std::vector<char32_t> Typing;  // the characters of the setting being typed
  std::vector<size_t> TypingStarts;
  int WatchRow = 0;  // the row whose entry was just confirmed
  bool ErrorSeen = false;
  std::string Copied;

  bool Started = false, Ended = false, Failed = false;
  long LineNumber = 0;
  uint64_t TickCount;  // the virtual clock, started as the script host starts its
};

}  // namespace

int RunCalculations(const Options& Settings, const CalcProgram& Program, const CalcDescriptors& Descriptors) {
  UseCalcScreenLayout(Program);
  const std::string& Calculator = Settings.Calculator;
  bool FromInput = Calculator == "-", ListOnly = Calculator == "list";
  Request OneShot;
  std::string Error;
  if ((FromInput || ListOnly) && !Settings.Positional.empty()) {
    Error = "--calc " + Calculator + " takes no settings";
  } else if (!FromInput && !ListOnly) {
    std::vector<std::string> Words{Calculator};
    Words.insert(Words.end(), Settings.Positional.begin(), Settings.Positional.end());
    ParseRequest(Words, Program.LastEditableRow, &OneShot, &Error);
  }
  if (!Error.empty()) {
    WriteMessage(Descriptors.Messages, Error);
    return 2;
  }
  Machine.Arguments.clear();  // the settings are no colour numbers
  // Output past the process's file-size limit fails with its message, as on
  // a full disk, rather than the batch ending with SIGXFSZ half-way.
  signal(SIGXFSZ, SIG_IGN);
  // Lives while the program runs: to the process's end, from Finish, unless
  // the program's run returns.
  auto Running = std::make_unique<CalcHost>(Settings, Program, Descriptors, FromInput, ListOnly, std::move(OneShot));
  ActiveHost = Running.get();
  PlatformReset();
  int Status = Running->Conclude(Program.Run());
  ActiveHost = nullptr;
  return Status;
}

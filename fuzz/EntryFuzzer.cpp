// Fuzzes UpdateCalculator with whatever can stand in the entry area of a field.
//
// An input is a list of records, each a line (ended by '\n'):
//   byte 0  the calculator: '1'..'9', 'A'..'C' (or 'a'..'c'); any other byte modulo 12
//   byte 1  the row: its low four bits 1, 2, 3 pick field 1, 2, 3 of the editable ones
//           (wrapping); bit 7 set selects raw cells
//   rest    the cells: without bit 7 of byte 1, up to 24 characters from column 43 on,
//           each one the line editor or the value display can put there (a byte outside
//           that set is mapped into it); with bit 7, any bytes for the 26 cells of columns
//           42..67 that the entry reader reads
// The records run one after another on the same field values, as a user's
// entries would; every input starts again from the values the program starts with.
//
// For each record, with the arithmetic's faults in force as the program runs:
//   - UpdateCalculator does not fault (a fault aborts with its code);
//   - every one of the 36 values stays finite;
//   - the result is that of an independent reading of the same cells: an entry this
//     reading rejects must leave everything as a plain recomputation would, and an
//     entry it accepts must give what storing its value and then recomputing gives;
//   - an accepted value lies within the bounds read from the field's limits text;
//   - the error tone's pause runs exactly for the rejected entries, and the row then
//     shows " Error! ".
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "engine/Formulas.h"
#include "platform/Cpu.h"
#include "platform/Extended.h"
#include "platform/Host.h"
#include "platform/Machine.h"
#include "platform/VideoBios.h"

namespace {

// A host that never has a key and counts the reads of the tick counter: the
// only reader during UpdateCalculator is the error tone's pause.
class FuzzHost : public Host {
 public:
  uint32_t Ticks = 0;
  int TickReads = 0;
  HostMicroseconds Now() override {
    ++TickReads;
    return TimerMicroseconds(++Ticks);
  }
  void PollInput() override {}
  void WaitForInput(HostMicroseconds Deadline) override {
    if (Deadline == NoDeadline) {
      std::fprintf(stderr, "entry fuzzer: the engine waited for a key\n");
      std::abort();
    }
  }
  void Present(const DisplayChanges&) override {}
  void Finish(int) override {}
};

FuzzHost TheHost;
FieldsState Start;

constexpr uint8_t Micro = 0xE6, Ohm = 0xEA, Degree = 0xF8;
constexpr int MostRecords = 16;

// What the editor can type in some field, and what the value display writes
// (unit texts included), in code page 437.
const uint8_t EditorCharacters[] = {'0', '1', '2', '3', '4',   '5', '6', '7', '8', '9', ',', '-', '.', ' ',   'E',
                                    'k', 'm', 'n', 'p', Micro, 'M', 'V', 'W', 'd', 'B', 'i', Ohm, ':', Degree};

uint8_t EditorCharacter(uint8_t Byte) {
  for (uint8_t Character : EditorCharacters)
    if (Character == Byte) return Byte;
  return EditorCharacters[Byte % sizeof EditorCharacters];
}

int CalculatorOf(uint8_t Byte) {
  if (Byte >= '1' && Byte <= '9') return Byte - '0';
  if (Byte >= 'A' && Byte <= 'C') return Byte - 'A' + 10;
  if (Byte >= 'a' && Byte <= 'c') return Byte - 'a' + 10;
  return Byte % 12 + 1;
}

[[noreturn]] void Fail(const char* What, const std::string& Cells) {
  std::fprintf(stderr, "entry fuzzer: %s (calculator %d, row %d, cells \"%s\")\n", What, CalculatorId, CurrentRow,
               Cells.c_str());
  std::abort();
}

// The documented number conversion, written afresh: blanks, one sign (+, - or
// blank), digits with an optional point (at least one of them), an optional
// exponent E/e with a sign and digits of at most 4998, nothing after; a value
// beyond the extended range fails.
bool ReadNumber(const uint8_t* Text, int Length, Extended* Value) {
  std::string Plain;
  int At = 0;
  while (At < Length && Text[At] == ' ') ++At;
  if (At < Length && (Text[At] == '+' || Text[At] == '-' || Text[At] == ' ')) {
    if (Text[At] == '-') Plain += '-';
    ++At;
  }
  bool Digits = false;
  Plain += '0';
  while (At < Length && Text[At] >= '0' && Text[At] <= '9') Plain += static_cast<char>(Text[At++]), Digits = true;
  if (At < Length && Text[At] == '.') {
    Plain += static_cast<char>(Text[At++]);
    Digits = true;
    while (At < Length && Text[At] >= '0' && Text[At] <= '9') Plain += static_cast<char>(Text[At++]);
  }
  if (!Digits) return false;
  if (At < Length && (Text[At] == 'E' || Text[At] == 'e')) {
    ++At;
    Plain += 'e';
    if (At < Length && (Text[At] == '+' || Text[At] == '-')) Plain += static_cast<char>(Text[At++]);
    if (At == Length || Text[At] < '0' || Text[At] > '9') return false;
    long Exponent = 0;
    while (At < Length && Text[At] >= '0' && Text[At] <= '9') {
      Exponent = Exponent * 10 + (Text[At] - '0');
      if (Exponent > 4998) return false;
      Plain += static_cast<char>(Text[At++]);
    }
  }
  if (At != Length) return false;
  return ReadExtended(Plain.c_str(), Value);
}

// The bounds as the limits text of the open calculator's Field states them.
void BoundsOf(int Field, Extended* Lower, Extended* Upper) {
  const uint8_t* Text = LimitsText[CalculatorId][Field].Chars;
  uint8_t LowerText[6] = {' '};
  bool FromColumn12 = CalculatorId >= 7 && CalculatorId <= 11;
  if (FromColumn12)
    std::memcpy(LowerText, Text, 6);
  else
    std::memcpy(LowerText + 1, Text, 5);
  if (!ReadNumber(LowerText, 6, Lower) || !ReadNumber(Text + 9, 4, Upper)) Fail("a limits text does not read", "");
}

// The verdict on the read-back cells, by the documented steps: the unit letter
// before the first V or W, the tail after the last digit stripped, the commas
// deleted, the rest converted, scaled and tested against both bounds.
bool Judge(const ShortString<26>& Cells, int Field, Extended* Value) {
  static const char* const Powers[] = {"0", "1E-12", "1E-9", "1E-6", "1E-3", "1E3", "1E6", "1"};
  int Unit = 7;
  for (int i = 0; i < Cells.Length; ++i) {
    if (Cells.Chars[i] != 'V' && Cells.Chars[i] != 'W') continue;
    const char* Letters = "pn\xE6mkM";
    const char* Letter = i > 0 && Cells.Chars[i - 1] ? std::strchr(Letters, Cells.Chars[i - 1]) : nullptr;
    if (Letter) Unit = static_cast<int>(Letter - Letters) + 1;
    break;
  }
  int Length = Cells.Length;
  while (Length > 0 && (Cells.Chars[Length - 1] < '0' || Cells.Chars[Length - 1] > '9')) --Length;
  uint8_t Text[26];
  int Kept = 0;
  for (int i = 0; i < Length; ++i)
    if (Cells.Chars[i] != ',') Text[Kept++] = Cells.Chars[i];
  Extended Number;
  if (!ReadNumber(Text, Kept, &Number)) return false;
  Extended Multiplier;
  ReadExtended(Powers[Unit], &Multiplier);
  if (Multiplier > 1 && Abs(Number) > LargestExtended() / Multiplier) return false;  // far beyond every bound
  *Value = Number * Multiplier;
  Extended Lower, Upper;
  BoundsOf(Field, &Lower, &Upper);
  return Lower <= *Value && *Value <= Upper;
}

// UpdateCalculator under a run of the program, as the window calls it: a
// fault of the arithmetic stops it there.
void Update(const std::string& Shown) {
  CpuStop Stop = CpuRun(UpdateCalculator);
  if (Stop.Fault) {
    char What[64];
    std::snprintf(What, sizeof What, "run-time error %d", Stop.Code);
    Fail(What, Shown);
  }
}

// Shown as text for a report: printable characters as they are, others as \xNN.
std::string Printable(const ShortString<26>& Cells) {
  std::string Text;
  for (int i = 0; i < Cells.Length; ++i) {
    uint8_t C = Cells.Chars[i];
    if (C >= 0x20 && C < 0x7F && C != '"' && C != '\\') {
      Text += static_cast<char>(C);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", C);
      Text += Escape;
    }
  }
  return Text;
}

void RunRecord(const uint8_t* Data, size_t Size) {
  CalculatorId = static_cast<int16_t>(CalculatorOf(Data[0]));
  int Rows = LastEditableRow(CalculatorId) - 20;
  int Field = ((Data[1] & 0x0F) + Rows - 1) % Rows + 1;
  bool Raw = Data[1] & 0x80;
  CurrentRow = static_cast<uint8_t>(20 + Field);

  // The row as the window leaves it: limits text from column 12, blanks around
  // it and the value area, then the cells of this record.
  for (int Row = 21; Row <= 23; ++Row) DrawGlyphs(12, static_cast<uint8_t>(Row), LimitsText[CalculatorId][Row - 20]);
  ClearWindow(0, 11, CurrentRow, 11, CurrentRow);
  ClearWindow(0, 42, CurrentRow, 67, CurrentRow);
  uint8_t Cells[26];
  size_t Count = 0;
  for (size_t i = 2; i < Size && Count < (Raw ? 26u : 24u); ++i)
    Cells[Count++] = Raw ? Data[i] : EditorCharacter(Data[i]);
  DrawGlyphs(Raw ? 42 : 43, CurrentRow, TextSpan(Cells, static_cast<int>(Count)));
  ReadCells(41, 26);
  ShortString<26> ReadBack = EntryBuffer;
  std::string Shown = Printable(ReadBack);

  Extended Expected = 0;
  bool Accept = Judge(ReadBack, Field, &Expected);
  FieldsState Before;
  SaveFields(&Before);

  TheHost.TickReads = 0;
  EntryChanged = true;
  Update(Shown);
  bool Paused = TheHost.TickReads > 0;
  if (EntryChanged) Fail("EntryChanged is still set", Shown);
  for (int C = 1; C <= 12; ++C)
    for (int F = 1; F <= 3; ++F)
      if (!std::isfinite(FieldValues[C][F])) Fail("a value is no longer finite", Shown);
  if (Paused == Accept) Fail(Accept ? "an entry within its bounds was rejected" : "a bad entry was accepted", Shown);
  if (!Accept) {
    ReadCells(42, 8);
    if (std::memcmp(EntryBuffer.Chars, " Error! ", 8) != 0) Fail("a rejection shows no \" Error! \"", Shown);
    if (RefreshCurrentRow <= 0) Fail("a rejection leaves the row as typed", Shown);
  } else {
    Extended Lower, Upper;
    BoundsOf(Field, &Lower, &Upper);
    double Stored = static_cast<double>(Expected);
    if (Stored < static_cast<double>(Lower) || Stored > static_cast<double>(Upper))
      Fail("an accepted value lies outside its bounds", Shown);
  }

  // The same calculator from the values before, with the verdict's value stored
  // by hand: a plain recomputation must give the very same values and limits.
  FieldsState After;
  SaveFields(&After);
  RestoreFields(Before);
  if (Accept) FieldValues[CalculatorId][Field] = static_cast<double>(Expected);
  EntryChanged = false;
  Update(Shown);
  if (std::memcmp(After.Values, FieldValues, sizeof After.Values) != 0)
    Fail(Accept ? "the values differ from storing the entry and recomputing" : "a rejected entry changed the values",
         Shown);
  if (std::memcmp(After.Limits, LimitsText, sizeof After.Limits) != 0) Fail("the limits texts differ", Shown);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ActiveHost = &TheHost;
  Machine = MachineSettings{};
  PlatformReset();
  LoadPrivateFont();
  for (int Line = 0; Line < 16; ++Line) PrivateFont[16 * '#' + Line] = PrivateFont[16 * 0x0E + Line];
  BiosSetMode(0x12);
  SaveFields(&Start);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RestoreFields(Start);
  BeepEnabled = true;
  int Records = 0;
  while (Size >= 2 && Records++ < MostRecords) {
    const uint8_t* End = static_cast<const uint8_t*>(std::memchr(Data, '\n', Size));
    size_t Length = End ? static_cast<size_t>(End - Data) : Size;
    if (Length >= 2) RunRecord(Data, Length);
    Data += End ? Length + 1 : Length;
    Size -= End ? Length + 1 : Length;
  }
  return 0;
}

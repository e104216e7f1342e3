#include "engine/EntryReader.h"

#include <cstdio>

#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/Formulas.h"
#include "platform/Font.h"
#include "platform/Speaker.h"
#include "platform/Timer.h"
#include "window/WindowLayout.h"

bool EntryChanged = false;
bool RedrawFields = false;
int16_t RefreshCurrentRow = 0;
bool BeepEnabled = true;
uint8_t UnitIndex = 7;

namespace {

constexpr int LargestExponent = 4998;  // beyond it an exponent is refused outright
constexpr int MostCharacters = 255;    // the longest text the program keeps
constexpr uint8_t ErrorColour = 13;

// The error tone: channel 2 of the interval timer as a square wave
// (command B6h to port 43h), divisor 05A0h = 1440, about 828.6 Hz.
constexpr uint8_t ToneCommand = 0xB6;
constexpr uint8_t ToneDivisorLow = 0xA0, ToneDivisorHigh = 0x05;
constexpr uint8_t SpeakerBits = 0x03;  // port 61h: timer 2 gate and speaker data
constexpr uint16_t ToneTicks = 9;      // counted from one tick before LastTick: about 8 ticks of sound
constexpr uint16_t PauseBit = 0x10;    // the pause ends at 16 ticks from the same start

bool IsDigit(uint8_t Character) { return Character >= '0' && Character <= '9'; }

// Reads Count cells right of Column on CurrentRow and converts them: a bound.
// Kept as it always was: the status lands in RefreshCurrentRow (0 for every catalogue text).
Extended ReadBound(uint8_t Column, uint8_t Count) {
  Extended Bound;
  ReadCells(Column, Count);
  RefreshCurrentRow = static_cast<int16_t>(ConvertNumber(EntryBuffer.Chars, EntryBuffer.Length, &Bound));
  return Bound;
}

// The UnitIndex of the entry: the letter right before its first V or W.
uint8_t UnitIndexOf(const ShortString<26>& Entry) {
  for (int i = 0; i < Entry.Length; ++i) {
    if (Entry.Chars[i] != 'V' && Entry.Chars[i] != 'W') continue;
    switch (i > 0 ? Entry.Chars[i - 1] : 0) {
      case 'p':
        return 1;
      case 'n':
        return 2;
      case FontMicro:
        return 3;
      case 'm':
        return 4;
      case 'k':
        return 5;
      case 'M':
        return 6;
      default:
        return 7;
    }
  }
  return 7;
}

// Reads, validates and stores the entry of CurrentRow, or rejects it.
void ReadEntry() {
  Extended Upper = ReadBound(20, 4);
  // Kept as it always was: calculators 7..11 write a 6-character lower bound,
  // the others 5 characters read with the blank cell before them.
  Extended Lower = ReadBound(CalculatorId >= 7 && CalculatorId <= 11 ? 11 : 10, 6);

  ReadCells(41, 26);
  ShortString<26> Entry = EntryBuffer;
  UnitIndex = UnitIndexOf(Entry);
  // Whatever follows the last digit goes: blanks, the unit text the display
  // wrote (" dBm", " kW"...), a trailing point, E or minus sign.
  while (Entry.Length > 0 && !IsDigit(Entry.Chars[Entry.Length - 1])) --Entry.Length;
  int Kept = 0;
  for (int i = 0; i < Entry.Length; ++i)
    if (Entry.Chars[i] != ',') Entry.Chars[Kept++] = Entry.Chars[i];
  if (Kept != Entry.Length) RefreshCurrentRow = 1;  // shown again in the program's own grouping
  Entry.Length = static_cast<uint8_t>(Kept);

  Extended Value;
  bool Accepted = ConvertNumber(Entry.Chars, Entry.Length, &Value) == 0;
  Extended Multiplier = UnitMultiplier[UnitIndex];
  // A value whose product with k or M would leave the extended range lies far
  // outside every field's bounds; it is refused before the product overflows.
  if (Accepted && Multiplier > 1 && Abs(Value) > LargestExtended() / Multiplier) Accepted = false;
  if (Accepted) {
    Value = Value * Multiplier;
    Accepted = !(Lower > Value) && !(Upper < Value);
  }

  if (Accepted) {
    FieldValues[CalculatorId][FieldOfRow(CurrentRow)] = static_cast<double>(Value);
  } else {
    TextColour = ErrorColour;  // left so; the window sets its own colour before the next label
    WriteText(ValueColumn, CurrentRow, MakeText<8>(" Error! "));
    RefreshCurrentRow = 1;
    ErrorBeep();
  }
}

}  // namespace

void UpdateCalculator() {
  if (EntryChanged) ReadEntry();
  Recompute();
}

int ConvertNumber(const uint8_t* Text, int Length, Extended* Value) {
  *Value = 0;
  if (Length > MostCharacters) Length = MostCharacters;
  int At = 0;  // 0-based; a status is At + 1
  while (At < Length && Text[At] == ' ') ++At;
  if (At < Length && (Text[At] == '+' || Text[At] == '-' || Text[At] == ' ')) ++At;
  int Start = At;
  bool Mantissa = false;
  while (At < Length && IsDigit(Text[At])) ++At, Mantissa = true;
  if (At < Length && Text[At] == '.') {
    ++At;
    Mantissa = true;
    while (At < Length && IsDigit(Text[At])) ++At;
  }
  if (!Mantissa) return At + 1;
  int MantissaEnd = At;
  int Exponent = 0;
  int ExponentAt = -1;
  if (At < Length && (Text[At] == 'E' || Text[At] == 'e')) {
    ExponentAt = At++;
    bool NegativeExponent = false;
    if (At < Length && (Text[At] == '+' || Text[At] == '-')) NegativeExponent = Text[At++] == '-';
    if (At >= Length || !IsDigit(Text[At])) return At + 1;
    while (At < Length && IsDigit(Text[At])) {
      Exponent = Exponent * 10 + (Text[At] - '0');
      if (Exponent > LargestExponent) return At + 1;
      ++At;
    }
    if (NegativeExponent) Exponent = -Exponent;
  }
  if (At < Length) return At + 1;

  // The same number in the C form, for a correctly rounded extended value
  // (beyond the extended range the reading fails, it does not fault);
  // a leading 0 makes "." and ".5" numbers as they are here.
  char Plain[MostCharacters + 16];
  int PlainLength = 0;
  if (Start > 0 && Text[Start - 1] == '-') Plain[PlainLength++] = '-';
  Plain[PlainLength++] = '0';
  for (int i = Start; i < MantissaEnd; ++i) Plain[PlainLength++] = static_cast<char>(Text[i]);
  std::snprintf(Plain + PlainLength, sizeof Plain - PlainLength, "e%d", Exponent);

  Extended Result;
  if (!ReadExtended(Plain, &Result)) return ExponentAt >= 0 ? ExponentAt + 1 : MantissaEnd + 1;
  *Value = Result;
  return 0;
}

void ErrorBeep() {
  if (BeepEnabled) {
    PortOut(TimerControlPort, ToneCommand);
    PortOut(TimerDataPort2, ToneDivisorLow);
    PortOut(TimerDataPort2, ToneDivisorHigh);
    PortOut(SystemControlPort, static_cast<uint8_t>(PortIn(SystemControlPort) | SpeakerBits));
  }
  // Timed from the tick the key wait stored, so the tone is a little shorter
  // than its 9 ticks; the pause runs with the tone off as well.
  uint16_t Start = static_cast<uint16_t>(LastTick - 1);
  for (;;) {
    if (static_cast<uint16_t>(LastTick - Start) & PauseBit) break;
    LastTick = BiosTicks();
    // Kept as it always was: the speaker is switched off again on every poll to the end.
    if (static_cast<uint16_t>(LastTick - Start) >= ToneTicks)
      PortOut(SystemControlPort, static_cast<uint8_t>(PortIn(SystemControlPort) & ~SpeakerBits));
  }
}

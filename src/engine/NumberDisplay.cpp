#include "engine/NumberDisplay.h"

#include <cstdio>
#include <cstring>

#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "window/WindowLayout.h"

namespace {

constexpr int SignificantDigits = 18;  // what an extended value holds in decimal
constexpr int MostDecimals = 18;
constexpr int ExponentFormFrom = 36;  // decimal exponent from which a value is written as d.dddE+nn

// Inserts Character before position At (1-based) of Text, dropping what no
// longer fits, as a string insertion into a full text does.
template <int Capacity>
void InsertCharacter(ShortString<Capacity>& Text, int At, uint8_t Character) {
  if (At < 1 || At > Text.Length + 1 || At > Capacity) return;
  int NewLength = Text.Length < Capacity ? Text.Length + 1 : Capacity;
  for (int i = NewLength - 1; i >= At; --i) Text.Chars[i] = Text.Chars[i - 1];
  Text.Chars[At - 1] = Character;
  Text.Length = static_cast<uint8_t>(NewLength);
}

// Trunc(ln((|X| + ZeroGuard) * DecadeScale) / Ln10), remembered for the last
// values shown: every redraw of a window shows the same values again, and the
// logarithm is the dearest operation of the arithmetic.
int32_t TruncatedDecade(double X) {
  struct Known {
    double X;
    int32_t Decade;
  };
  constexpr int Kept = 32;
  static Known Recent[Kept];
  static int Filled = 0, Next = 0;
  for (int i = 0; i < Filled; ++i)
    if (Recent[i].X == X) return Recent[i].Decade;
  int32_t Decade = Trunc(Ln((Abs(X) + ZeroGuard) * DecadeScale) / Ln10);
  Recent[Next] = {X, Decade};
  Next = (Next + 1) % Kept;
  if (Filled < Kept) ++Filled;
  return Decade;
}

// exp((4 - P) * Ln1000), the scale of prefix P (0..6), worked out once.
const Extended& PrefixScale(int P) {
  static Extended Scale[7];
  static bool Known[7];
  if (!Known[P]) {
    Scale[P] = Exp(Extended(4 - P) * Ln1000);
    Known[P] = true;
  }
  return Scale[P];
}

}  // namespace

ShortString<24> NumberText(const Extended& Value, int Width, int Decimals, int Capacity) {
  if (Decimals > MostDecimals) Decimals = MostDecimals;
  if (Decimals < 0) Decimals = 0;
  if (Capacity > 24) Capacity = 24;

  // The value reduced to 18 significant digits, the first standing for 10^Exponent.
  char Digits[SignificantDigits + 1] = {};
  bool Finite = IsFinite(Value);
  int Exponent = Finite ? ExtendedDigits(Value, SignificantDigits, Digits) : 0;
  bool Negative = SignBit(Value);

  char Text[96];
  int Length = 0;
  if (!Finite) {
    // Not reached: an operation that would make it faults first.
    Length = std::snprintf(Text, sizeof Text, "%s", Negative ? "-INF" : "INF");
  } else if (Exponent >= ExponentFormFrom) {
    // Far beyond anything a field can hold: d.ddE+nn, the mantissa rounded
    // afresh to Decimals + 1 digits.
    char Mantissa[MostDecimals + 2];
    Exponent = ExtendedDigits(Value, Decimals + 1, Mantissa);
    Length = std::snprintf(Text, sizeof Text, "%s%c%s%sE%+03d", Negative ? "-" : "", Mantissa[0],
                           Decimals > 0 ? "." : "", Mantissa + 1, Exponent);
  } else {
    constexpr int Count = SignificantDigits;
    // Digit k (from 0) of the 18 stands for 10^(Exponent - k); keep those down
    // to 10^-Decimals, counting digits beyond the 18 as 0.
    int Keep = Exponent + 1 + Decimals;
    auto DigitAt = [&](int k) { return k >= 0 && k < Count ? Digits[k] - '0' : 0; };
    // Kept: the value times 10^Decimals as a digit string, most significant first.
    char Kept[64];
    int KeptLength = 0;
    for (int k = 0; k < Keep; ++k) Kept[KeptLength++] = static_cast<char>('0' + DigitAt(k));
    if (Keep >= 0 && DigitAt(Keep) >= 5) {
      int At = KeptLength - 1;
      while (At >= 0 && Kept[At] == '9') Kept[At--] = '0';
      if (At >= 0) {
        ++Kept[At];
      } else {
        std::memmove(Kept + 1, Kept, KeptLength);
        Kept[0] = '1';
        ++KeptLength;
      }
    }
    // At least one integer digit and the decimals.
    while (KeptLength < Decimals + 1) {
      std::memmove(Kept + 1, Kept, KeptLength);
      Kept[0] = '0';
      ++KeptLength;
    }
    int IntegerDigits = KeptLength - Decimals;
    // Leading zeros of the integer part beyond the first go.
    int First = 0;
    while (First < IntegerDigits - 1 && Kept[First] == '0') ++First;
    if (Negative) Text[Length++] = '-';
    for (int k = First; k < IntegerDigits; ++k) Text[Length++] = Kept[k];
    if (Decimals > 0) {
      Text[Length++] = '.';
      for (int k = IntegerDigits; k < KeptLength; ++k) Text[Length++] = Kept[k];
    }
  }

  ShortString<24> Result{};
  int Pad = Width > Length ? Width - Length : 0;
  for (int i = 0; i < Pad && Result.Length < Capacity; ++i) Result.Chars[Result.Length++] = ' ';
  for (int i = 0; i < Length && Result.Length < Capacity; ++i)
    Result.Chars[Result.Length++] = static_cast<uint8_t>(Text[i]);
  return Result;
}

ShortString<40> ValueText(double X, uint8_t Kind) {
  // The decade: n - 12 is the integer part of log10(|x| * 1.0000500026), so
  // a value just below a power of ten is shown as that power of ten. Kept as
  // it always was: below about 1E-18 the truncation toward zero is a decade off.
  int32_t Truncated = TruncatedDecade(X);
  int16_t N = static_cast<int16_t>(Truncated - 6);
  int16_t P = static_cast<int16_t>(N / 3);
  int16_t R = static_cast<int16_t>(N % 3);  // takes the sign of N
  if (P < 0) P = 0;
  if (P > 6) P = 6;
  int16_t M = static_cast<int16_t>(N - 12);
  if (Kind > 10) {
    P = 4;
    if (N > 14) R = 3;
    if (N < 12) {
      R = -1;
      if (Kind == 16 && M > -19) R = M;  // four significant digits for small plain numbers
    }
  } else {
    if (M < -13) R = -1;
    M = R;  // below 4: prefixed values never get commas
    if (N >= 21) R = 3;
  }

  Extended Y = PrefixScale(P) * X;
  ShortString<24> Number = NumberText(Y, 6, 3 - R);
  if (M >= 4) {
    // Grouping by three from the right; a blank of the width fill counts in L
    // and still comes out right for the positive values that get here.
    int L = Number.Length;
    int J = L - 2;
    for (int Count = (L - 1) / 3; Count > 0; --Count) {
      InsertCharacter(Number, J, ',');
      J -= 3;
    }
    if (X >= LeadingBlankThreshold) InsertCharacter(Number, 1, ' ');
  }

  ShortString<40> Result{};
  AppendText(Result, Number);
  AppendText(Result, UnitText[Kind + P - 1]);
  AppendText(Result, MakeText<1>(" "));
  return Result;
}

void ShowValue(double X, uint8_t Kind, uint8_t Row) { DrawGlyphs(ValueColumn, Row, ValueText(X, Kind)); }

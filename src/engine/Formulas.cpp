#include "engine/Formulas.h"

#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "engine/NumberDisplay.h"
#include "window/WindowLayout.h"

uint8_t ResultLabelIndex = 0;
double ResultValue = 0;

namespace {

// F1..F3 of the open calculator. Each assignment to them rounds the extended
// result to double, and every later use reads that rounded value in extended.
double* Field;
Extended F(int Index) { return Field[Index]; }
void Set(int Index, const Extended& Value) { Field[Index] = static_cast<double>(Value); }

// The calculator's pending result line, in extended until it is shown.
Extended Result;

// A power of ten from decibels: divide first, then times Ln10, then exp.
Extended Power(const Extended& Decibels, int PerDecade) { return Exp(Decibels / PerDecade * Ln10); }

// Decibels from a power ratio and from a voltage ratio.
Extended PowerDecibels(const Extended& Ratio) { return Ln(Ratio) * TenOverLn10; }
Extended VoltageDecibels(const Extended& Ratio) { return Ln(Ratio) * TwentyOverLn10; }

void SetResult(uint8_t Index, const Extended& Value) {
  ResultLabelIndex = Index;
  Result = Value;
}

// The frequency rule of calculators 10..12: field 2's lower bound (in
// calculator 12 both bounds) follows the wavelength. Returns the wavelength.
Extended ApplyFrequencyRule(int Driving) {
  Extended Wavelength = 300 / F(1);
  if (Driving != 1) return Wavelength;
  const FrequencyLimit& Rule = FrequencyLimitRule[CalculatorId];
  Extended Lowest = Wavelength / 500 * Extended(Rule.Factor) + MinimumMargin;
  if (Lowest > F(2)) Set(2, Lowest);
  ShortString<24> LowerText = NumberText(Lowest, Rule.Width, Rule.Decimals, 7);
  if (CalculatorId == 12) {
    int Decimals = 1;
    Extended Highest = Wavelength * 25;
    if (Highest >= 100) {
      Highest = 100;
      Decimals = 0;
    }
    if (Highest < F(2)) Set(2, Highest);
    ShortString<24> UpperText = NumberText(Highest, 4, Decimals, 7);
    for (int i = 0; i < 4; ++i) LimitsText[12][2].Chars[9 + i] = UpperText.Chars[i];
    LowerText.Chars[5] = ' ';  // width 5 here: the blank before "to"
  }
  for (int i = 0; i < 6; ++i) LimitsText[CalculatorId][2].Chars[i] = LowerText.Chars[i];
  return Wavelength;
}

// Calculators 1 and 2: a ratio, its decibels and its nepers. A voltage ratio
// has 20 dB a decade and its natural logarithm is the nepers; a power ratio
// has 10 dB a decade and half its logarithm is the nepers.
void RatioInDecibels(int Driving, int PerDecade) {
  int LogPerNeper = PerDecade == 20 ? 1 : 2;
  if (Driving == 1) {
    Set(3, Ln(F(1)) / LogPerNeper);
    Set(2, F(3) * TwentyOverLn10);
  } else if (Driving == 2) {
    Set(3, F(2) / TwentyOverLn10);
  } else {
    Set(2, F(3) * TwentyOverLn10);
  }
  Set(1, Power(F(2), PerDecade));
}

void PowerLevel(int Driving) {
  if (Driving == 1) {
    Set(2, PowerDecibels(F(1)) + 30);
  } else {
    if (Driving == 3) Set(2, F(3) + 30);
    Set(1, Power(F(2), 10) / 1000);
  }
  Set(3, F(2) - 30);
}

void VoltageAcrossImpedance(int Driving) {
  if (Driving == 3) {
    Set(1, Sqrt(Power(F(3), 10) / 1000 * F(2)));
  } else {
    Set(3, PowerDecibels(F(1) * F(1) / F(2) * 1000));
  }
  SetResult(1, F(3) - 30);
}

void DbMillivolt(int Driving) {
  if (Driving == 1) {
    Set(3, PowerDecibels(F(1) * F(1) / 75 * 1000));
  } else if (Driving == 2) {
    Set(3, F(2) - 48.75);
  }
  Set(1, Sqrt(Power(F(3), 10) / 1000 * 75));
  Set(2, F(3) + 48.75);
}

void Vswr(int Driving) {
  if (Driving == 1) {
    Extended T = (F(1) + 1) / (F(1) - 1);
    Set(3, VoltageDecibels(T));
    Set(2, 1 / T);
  } else if (Driving == 2) {
    Set(1, (1 + F(2)) / (1 - F(2)));
    Set(3, VoltageDecibels(1 / F(2)));
  } else {
    Extended T = Power(F(3), 20);
    Set(1, (T + 1) / (T - 1));
    Set(2, 1 / T);
  }
  // The logarithm is negated first, then multiplied.
  SetResult(2, -Ln(Sqrt(1 - F(2) * F(2))) * TwentyOverLn10);
}

void LineLossWithVswr() {
  Extended Rho = (F(1) - 1) / (F(1) + 1);
  Extended A = Power(F(2), 10);
  Set(3, PowerDecibels((A * A - Rho * Rho) / ((1 - Rho * Rho) * A)));
  SetResult(3, (Rho / A + 1) / (1 - Rho / A));
}

void NoiseFigure(int Driving) {
  if (Driving == 2) Set(1, PowerDecibels(F(2)));
  if (Driving == 3) {
    Set(1, PowerDecibels(F(3) / 290 + 1));
  } else {
    Set(3, (Power(F(1), 10) - 1) * 290);
  }
  Set(2, Power(F(1), 10));
}

void CascadedNoiseFigure() { SetResult(4, PowerDecibels((Power(F(3), 10) - 1) / Power(F(2), 10) + Power(F(1), 10))); }

void PathLoss() { Set(3, VoltageDecibels(F(1)) + FreeSpaceConstant + VoltageDecibels(F(2))); }

void DishGain(const Extended& Wavelength) {
  Extended Radius = F(2) / 2;
  Set(3, PowerDecibels(Radius * Radius * Pi * 7 / (Wavelength * Wavelength)));
  SetResult(5, Wavelength * 70 / F(2));
}

void YagiGain(const Extended& Wavelength) {
  Set(3, (Ln(F(2) / Wavelength + YagiOffset) + YagiShift) * YagiSlope + YagiGainOffset);
}

}  // namespace

void Recompute() {
  Field = FieldValues[CalculatorId];
  int Driving = FieldOfRow(CurrentRow);
  Extended Wavelength = 0;
  if (CalculatorId >= 10) Wavelength = ApplyFrequencyRule(Driving);
  ResultLabelIndex = 0;

  switch (CalculatorId) {
    case 1:
      RatioInDecibels(Driving, 20);
      break;
    case 2:
      RatioInDecibels(Driving, 10);
      break;
    case 3:
      PowerLevel(Driving);
      break;
    case 4:
      VoltageAcrossImpedance(Driving);
      break;
    case 5:
      DbMillivolt(Driving);
      break;
    case 6:
      Vswr(Driving);
      break;
    case 7:
      LineLossWithVswr();
      break;
    case 8:
      NoiseFigure(Driving);
      break;
    case 9:
      CascadedNoiseFigure();
      break;
    case 10:
      PathLoss();
      break;
    case 11:
      DishGain(Wavelength);
      break;
    case 12:
      YagiGain(Wavelength);
      break;
  }

  // Row 24 is not cleared: a shorter result leaves the old tail standing.
  if (ResultLabelIndex > 0) {
    ResultValue = static_cast<double>(Result);
    ShowValue(ResultValue, ResultKind[ResultLabelIndex], ResultRow);
  }
  RedrawFields = true;
  EntryChanged = false;
}

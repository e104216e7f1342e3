// The catalogue of the twelve calculators: per-field labels, limits texts,
// kinds and current values, and the tables all calculators share.
#pragma once

#include <cstdint>

#include "console/Text.h"
#include "platform/Extended.h"

// The open calculator, 1..12 in menu order. Set by the calculator window.
extern int16_t CalculatorId;

// The current value of every field: [CalculatorId 1..12][FieldIndex 1..3]
// (index 0 unused). Changed only by an accepted entry and the recomputation
// (and put back by RestoreFields).
extern double FieldValues[13][4];

// The field labels, 16 characters each.
extern const ShortString<16> FieldLabel[13][4];

// The limits texts, 13 characters each; field 2 of calculators 10..12 is
// rewritten by the frequency rule and keeps its new text.
extern ShortString<13> LimitsText[13][4];

// The display kind of each field (unit text and number format).
extern const uint8_t FieldKind[13][4];

// The unit texts, index 0..21.
extern const ShortString<4> UnitText[22];

// The multipliers of the unit letters, UnitIndex 1..7 (7: none).
extern const Extended UnitMultiplier[8];

// The labels of the result lines, ResultLabelIndex 1..5, 18 characters each.
extern const ShortString<18> ResultLabel[6];

// The field kind of each result line's value, ResultLabelIndex 1..5.
extern const uint8_t ResultKind[6];

// The frequency-dependent lower bound of field 2 in calculators 10..12.
struct FrequencyLimit {
  int16_t Factor, Width, Decimals;
};
extern const FrequencyLimit FrequencyLimitRule[13];

// The last row the cursor reaches: 23, or 22 for calculators 7, 10, 11, 12.
int LastEditableRow(int Calculator);

// The "a" that calculator 10 draws before the label of field 3, joining the
// limits text "   Isotropic " and the label "ntenna path loss" into one phrase.
extern const ShortString<1> LabelJoin;

// Whether field Field of the open calculator has LabelJoin before its label.
// Asked by the window's drawing and the copy key.
bool LabelJoined(int Field);

// What of the catalogue changes as entries are made: every field's value and
// limits text.
struct FieldsState {
  double Values[13][4];
  ShortString<13> Limits[13][4];
};

// Keeps FieldValues and LimitsText in Saved. Called by main for --calc (at
// start), the engine tests and the entry fuzzer.
void SaveFields(FieldsState* Saved);

// Puts back what SaveFields kept: of every calculator, or of Calculator
// (1..12) alone. Called by main for --calc (before each calculation), the
// engine tests and the entry fuzzer.
void RestoreFields(const FieldsState& Saved, int Calculator = 0);

// Numeric constants of the formulas and the number display. Those given as
// doubles are those doubles exactly, held in extended so that the formulas
// do not convert them again at every use.
extern const Extended Ln10;            // built from its exponent and mantissa
extern const Extended TenOverLn10;     // the double 4.342944819032518
extern const Extended TwentyOverLn10;  // the double 8.685889638065037
extern const Extended Ln1000;          // the double 6.907755278982137
extern const Extended DecadeScale;     // the double 1.0000500026E18
extern const Extended ZeroGuard;       // the double 1E-25
constexpr float LeadingBlankThreshold = 99999.5f;
extern const Extended MinimumMargin;      // the double 5E-05
extern const Extended FreeSpaceConstant;  // 32.442
extern const Extended Pi;                 // π rounded to 64 mantissa bits
// The Yagi formula's doubles 0.15, 2.66, 3.7 and 1.23.
extern const Extended YagiOffset, YagiShift, YagiSlope, YagiGainOffset;

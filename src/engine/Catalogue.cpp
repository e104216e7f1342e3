#include "engine/Catalogue.h"

#include <cstring>

namespace {

// A constant written in decimal, rounded to the nearest extended value.
Extended DecimalConstant(const char* Text) {
  Extended Value;
  ReadExtended(Text, &Value);
  return Value;
}

}  // namespace

int16_t CalculatorId = 1;

// Each calculator's first values; derived ones agree with field 1 to the
// digits given, and the first recomputation of a window replaces them.
double FieldValues[13][4] = {
    {},
    {0, 1.0, 0.0, 0.0},         // 1: voltage ratio
    {0, 1.0, 0.0, 0.0},         // 2: power ratio
    {0, 1.0, 30.0, 0.0},        // 3: power in dBm and dBW
    {0, 1.0, 50.0, 13.01},      // 4: voltage across an impedance
    {0, 0.2739, 48.75, 0.0},    // 5: dB mV in 75 ohms
    {0, 1.1, 0.0476, 26.444},   // 6: VSWR and return loss
    {0, 1.1, 1.0, 1.0036},      // 7: extra line loss due to VSWR
    {0, 1.0, 1.2589, 75.088},   // 8: noise figure and temperature
    {0, 1.0, 20.0, 10.0},       // 9: cascaded noise figure
    {0, 100.0, 10.0, 92.442},   // 10: line-of-sight path loss
    {0, 1296.0, 10.0, 40.112},  // 11: parabolic dish
    {0, 144.0, 2.0, 11.458},    // 12: Yagi gain
};

const ShortString<16> FieldLabel[13][4] = {
    {},
    {{}, MakeText<16>(".. Voltage ratio"), MakeText<16>("..20*Log V ratio"), MakeText<16>("......... Nepers")},
    {{}, MakeText<16>(".... Power ratio"), MakeText<16>("..10*Log P ratio"), MakeText<16>("......... Nepers")},
    {{}, MakeText<16>(".. Power (units)"), MakeText<16>("Reference to 1mW"), MakeText<16>("Reference to 1 W")},
    {{}, MakeText<16>(" Voltage (units)"), MakeText<16>("...... Impedance"), MakeText<16>("Power ref to 1mW")},
    {{}, MakeText<16>(" Voltage (units)"), MakeText<16>("... dB mV in 75Ω"), MakeText<16>("Power ref to 1mW")},
    {{}, MakeText<16>("...... Load VSWR"), MakeText<16>("...... Load  Rho"), MakeText<16>(".... Return loss")},
    {{}, MakeText<16>("...... Load VSWR"), MakeText<16>("...... Line loss"), MakeText<16>("      Total loss")},
    {{}, MakeText<16>("... Noise figure"), MakeText<16>("... Noise factor"), MakeText<16>("........ Kelvins")},
    {{}, MakeText<16>("  Noise figure 1"), MakeText<16>("Amplifier 1 gain"), MakeText<16>("  Noise figure 2")},
    // The window draws the missing "a" of "antenna" at column 25, joining it to "Isotropic".
    {{}, MakeText<16>(".. Frequency MHz"), MakeText<16>(".... Distance km"), MakeText<16>("ntenna path loss")},
    {{}, MakeText<16>(".. Frequency MHz"), MakeText<16>(" Diameter metres"), MakeText<16>(" Gain at 55% eff")},
    {{}, MakeText<16>(".. Frequency MHz"), MakeText<16>("Boom length mtrs"), MakeText<16>("Approximate gain")},
};

// The bounds live only in these texts: the entry reader reads them back from
// the screen (the screen as store).
ShortString<13> LimitsText[13][4] = {
    {},
    {{}, MakeText<13>("1E-15 to 1E15"), MakeText<13>(" -300 to +300"), MakeText<13>("  -35 to  +35")},
    {{}, MakeText<13>("1E-15 to 1E15"), MakeText<13>(" -150 to +150"), MakeText<13>("  -17 to  +17")},
    {{}, MakeText<13>("1E-16 to 1E10"), MakeText<13>(" -130 to +130"), MakeText<13>(" -160 to +100")},
    {{}, MakeText<13>("2E-11 to 2E09"), MakeText<13>("0.001 to 1E05"), MakeText<13>(" -200 to +200")},
    {{}, MakeText<13>("1E-08 to 3163"), MakeText<13>(" -100 to +130"), MakeText<13>(" -150 to  +80")},
    {{}, MakeText<13>("1.001 to  300"), MakeText<13>("0.001 to 0.99"), MakeText<13>("0.001 to  300")},
    {{}, MakeText<13>(" 1.001 to 300"), MakeText<13>(" 1E-04 to 100"), MakeText<13>("             ")},
    {{}, MakeText<13>(" 0.001 to  50"), MakeText<13>(" 1.001 to 1E5"), MakeText<13>("   0.1 to 3E7")},
    {{}, MakeText<13>(" 0.001 to  50"), MakeText<13>(" 0.001 to 100"), MakeText<13>(" 0.001 to  50")},
    {{}, MakeText<13>("   1.0 to 5E4"), MakeText<13>("0.0060 to 1E6"), MakeText<13>("   Isotropic ")},
    {{}, MakeText<13>("   100 to 5E4"), MakeText<13>("  0.69 to 100"), MakeText<13>("             ")},
    {{}, MakeText<13>(" 3.00 to 3000"), MakeText<13>(" 0.52 to 52.1"), MakeText<13>("             ")},
};

const uint8_t FieldKind[13][4] = {
    {},
    {0, 16, 11, 16},  // 1
    {0, 16, 11, 16},  // 2
    {0, 1, 12, 13},   // 3
    {0, 8, 15, 12},   // 4
    {0, 8, 11, 12},   // 5
    {0, 16, 16, 11},  // 6
    {0, 16, 11, 11},  // 7
    {0, 11, 16, 16},  // 8
    {0, 11, 11, 11},  // 9
    {0, 16, 16, 11},  // 10
    {0, 16, 16, 14},  // 11
    {0, 16, 16, 14},  // 12
};

const ShortString<4> UnitText[22] = {
    MakeText<4>(" pW"),   // 0: power, prefixes by magnitude (kind 1)
    MakeText<4>(" nW"),   // 1
    MakeText<4>(" µW"),   // 2
    MakeText<4>(" mW"),   // 3
    MakeText<4>(" W "),   // 4
    MakeText<4>(" kW"),   // 5
    MakeText<4>(" MW"),   // 6
    MakeText<4>(" pV "),  // 7: voltage, prefixes by magnitude (kind 8)
    MakeText<4>(" nV "),  // 8
    MakeText<4>(" µV "),  // 9
    MakeText<4>(" mV "),  // 10
    MakeText<4>(" V  "),  // 11
    MakeText<4>(" kV "),  // 12
    MakeText<4>(" MV "),  // 13
    MakeText<4>(" dB "),  // 14: kind 11
    MakeText<4>(" dBm"),  // 15: kind 12
    MakeText<4>(" dBW"),  // 16: kind 13
    MakeText<4>(" dBi"),  // 17: kind 14
    MakeText<4>(" Ω "),   // 18: kind 15
    MakeText<4>(""),      // 19: kind 16, a plain number
    MakeText<4>("° "),    // 20: kind 17
    MakeText<4>(":1 "),   // 21: kind 18
};

// Unlike the display prefixes, no letter at all is the last entry here. Each
// is the power of ten rounded to the nearest extended value.
const Extended UnitMultiplier[8] = {
    0,
    DecimalConstant("1E-12"),  // 1: p
    DecimalConstant("1E-9"),   // 2: n
    DecimalConstant("1E-6"),   // 3: µ
    DecimalConstant("1E-3"),   // 4: m
    1E3,                       // 5: k
    1E6,                       // 6: M
    1,                         // 7: any other letter, or no V or W
};

const ShortString<18> ResultLabel[6] = {
    {},
    MakeText<18>("  Power ref to 1 W"),  // 1: calculator 4
    MakeText<18>("     Mismatch loss"),  // 2: calculator 6
    MakeText<18>("   Line input VSWR"),  // 3: calculator 7
    MakeText<18>("Total noise figure"),  // 4: calculator 9
    MakeText<18>("    Dish beamwidth"),  // 5: calculator 11
};

const uint8_t ResultKind[6] = {
    0,
    13,  // 1: dBW
    11,  // 2: dB
    18,  // 3: a VSWR, ":1"
    11,  // 4: dB
    17,  // 5: degrees
};

const FrequencyLimit FrequencyLimitRule[13] = {
    {},           {}, {}, {}, {}, {}, {}, {}, {}, {}, {1, 6, 4},  // 10: two wavelengths, in kilometres
    {1500, 6, 2},                                                 // 11: three wavelengths, in metres
    {125, 5, 2},                                                  // 12: a quarter wavelength, in metres
};

int LastEditableRow(int Calculator) {
  return Calculator == 7 || Calculator == 10 || Calculator == 11 || Calculator == 12 ? 22 : 23;
}

const ShortString<1> LabelJoin = MakeText<1>("a");

bool LabelJoined(int Field) { return CalculatorId == 10 && Field == 3; }

void SaveFields(FieldsState* Saved) {
  std::memcpy(Saved->Values, FieldValues, sizeof Saved->Values);
  std::memcpy(Saved->Limits, LimitsText, sizeof Saved->Limits);
}

void RestoreFields(const FieldsState& Saved, int Calculator) {
  int From = Calculator == 0 ? 0 : Calculator, To = Calculator == 0 ? 12 : Calculator;
  for (int Id = From; Id <= To; ++Id) {
    std::memcpy(FieldValues[Id], Saved.Values[Id], sizeof FieldValues[Id]);
    std::memcpy(LimitsText[Id], Saved.Limits[Id], sizeof LimitsText[Id]);
  }
}

// Mantissa 935D8DDDAAA8AC05h with exponent 4000h (2^1): 18 units of the last
// place below ln 10, the value the decibel arithmetic has always used.
const Extended Ln10 = Extended::FromBits(0x935D8DDDAAA8AC05u, -62);
const Extended FreeSpaceConstant = DecimalConstant("32.442");
// Mantissa C90FDAA22168C235h with exponent 4000h: π to 64 bits.
const Extended Pi = Extended::FromBits(0xC90FDAA22168C235u, -62);
const Extended TenOverLn10 = 4.342944819032518;
const Extended TwentyOverLn10 = 8.685889638065037;
const Extended Ln1000 = 6.907755278982137;
const Extended DecadeScale = 1.0000500026E18;
const Extended ZeroGuard = 1E-25;
const Extended MinimumMargin = 5E-05;
const Extended YagiOffset = 0.15, YagiShift = 2.66, YagiSlope = 3.7, YagiGainOffset = 1.23;

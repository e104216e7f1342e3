// The conversion formulas of the twelve calculators, for each driving field,
// against values worked out in double precision with log10, pow and sqrt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineFixture.h"

namespace {

const double Ln10d = std::log(10.0);
constexpr double None = NAN;

struct FormulaCase {
  int Calculator, Driving;
  double In[3];   // F1..F3 before
  double Out[3];  // F1..F3 after
  double Result;  // the result line's value, or None
  int ResultIndex;
};

// Power of ten of a decibel value, and decibels of a ratio, the plain way.
double Db10(double Ratio) { return 10 * std::log10(Ratio); }
double Db20(double Ratio) { return 20 * std::log10(Ratio); }
double Un10(double Db) { return std::pow(10.0, Db / 10); }

// Total loss of a line of matched loss A (a power ratio) with load reflection Rho.
double TotalLoss(double Rho, double A) { return Db10(A) + Db10((1 - Rho * Rho / (A * A)) / (1 - Rho * Rho)); }

const FormulaCase Cases[] = {
    // 1: voltage ratio, dB, nepers.
    {1, 1, {3.5, 9, 9}, {3.5, Db20(3.5), std::log(3.5)}, None, 0},
    {1, 2, {9, -12, 9}, {std::pow(10.0, -0.6), -12, -12 * Ln10d / 20}, None, 0},
    {1, 3, {9, 9, 1.5}, {std::exp(1.5), 1.5 * 20 / Ln10d, 1.5}, None, 0},
    // 2: power ratio, dB, nepers.
    {2, 1, {250, 9, 9}, {250, Db10(250), std::log(250.0) / 2}, None, 0},
    {2, 2, {9, -3, 9}, {std::pow(10.0, -0.3), -3, -3 * Ln10d / 20}, None, 0},
    {2, 3, {9, 9, 2}, {std::exp(4.0), 40 / Ln10d, 2}, None, 0},
    // 3: watts, dBm, dBW.
    {3, 1, {0.02, 9, 9}, {0.02, Db10(20), Db10(0.02)}, None, 0},
    {3, 2, {9, -40, 9}, {1E-7, -40, -70}, None, 0},
    {3, 3, {9, 9, 17}, {std::pow(10.0, 1.7), 47, 17}, None, 0},
    // 4: volts across ohms, dBm; result dBW.
    {4, 1, {2, 75, 9}, {2, 75, Db10(4000 / 75.0)}, Db10(4 / 75.0), 1},
    {4, 2, {2, 75, 9}, {2, 75, Db10(4000 / 75.0)}, Db10(4 / 75.0), 1},
    {4, 3, {9, 600, 20}, {std::sqrt(60.0), 600, 20}, -10, 1},
    // 5: volts, dB mV in 75 ohms, dBm.
    {5, 1, {1, 9, 9}, {1, Db10(1000 / 75.0) + 48.75, Db10(1000 / 75.0)}, None, 0},
    {5, 2, {9, 60, 9}, {std::sqrt(Un10(11.25) / 1000 * 75), 60, 11.25}, None, 0},
    {5, 3, {9, 9, -20}, {std::sqrt(75E-5), 28.75, -20}, None, 0},
    // 6: VSWR, reflection, return loss; result mismatch loss.
    {6, 1, {3, 9, 9}, {3, 0.5, Db20(2)}, -Db10(0.75), 2},
    {6, 2, {9, 0.2, 9}, {1.5, 0.2, Db20(5)}, -Db10(0.96), 2},
    {6, 3, {9, 9, 20}, {11.0 / 9, 0.1, 20}, -Db10(0.99), 2},
    // 7: VSWR and matched loss give the total loss and the input VSWR, whatever drives.
    {7, 1, {2, 2, 9}, {2, 2, TotalLoss(1 / 3.0, Un10(2))}, (1 + 1 / (3 * Un10(2))) / (1 - 1 / (3 * Un10(2))), 3},
    {7, 2, {3, 0.5, 9}, {3, 0.5, TotalLoss(0.5, Un10(0.5))}, (1 + 0.5 / Un10(0.5)) / (1 - 0.5 / Un10(0.5)), 3},
    // 8: noise figure, factor, temperature.
    {8, 1, {3, 9, 9}, {3, Un10(3), (Un10(3) - 1) * 290}, None, 0},
    {8, 2, {9, 4, 9}, {Db10(4), 4, 870}, None, 0},
    {8, 3, {9, 9, 290}, {Db10(2), 2, 290}, None, 0},
    // 9: Friis for two stages; no field changes.
    {9, 1, {2, 10, 6}, {2, 10, 6}, Db10(Un10(2) + (Un10(6) - 1) / 10), 4},
    {9, 2, {2, 10, 6}, {2, 10, 6}, Db10(Un10(2) + (Un10(6) - 1) / 10), 4},
    {9, 3, {2, 10, 6}, {2, 10, 6}, Db10(Un10(2) + (Un10(6) - 1) / 10), 4},
    // 10: free-space loss between isotropic antennas.
    {10, 1, {1000, 50, 9}, {1000, 50, Db20(1000 * 50) + 32.442}, None, 0},
    {10, 2, {1000, 50, 9}, {1000, 50, Db20(1000 * 50) + 32.442}, None, 0},
    // 11: dish of 2 m at 10 GHz (wavelength 3 cm): gain 7π/4 (D/λ)², about 0.55 π² (D/λ)².
    {11, 1, {10000, 2, 9}, {10000, 2, Db10(M_PI * 7 / 0.0009)}, 1.05, 5},
    {11, 2, {10000, 2, 9}, {10000, 2, Db10(M_PI * 7 / 0.0009)}, 1.05, 5},
    // 12: Yagi of 5 m at 432 MHz.
    {12, 1, {432, 5, 9}, {432, 5, (std::log(5 / (300 / 432.0) + 0.15) + 2.66) * 3.7 + 1.23}, None, 0},
    {12, 2, {432, 5, 9}, {432, 5, (std::log(5 / (300 / 432.0) + 0.15) + 2.66) * 3.7 + 1.23}, None, 0},
};

class FormulaTest : public EngineTest {
 protected:
  void Recompute(int Driving) {
    CurrentRow = static_cast<uint8_t>(20 + Driving);
    EntryChanged = true;
    ::Recompute();
  }
  void Recompute(int Calculator, int Driving, double F1, double F2, double F3) {
    Open(Calculator, 20 + Driving);
    Value(1) = F1;
    Value(2) = F2;
    Value(3) = F3;
    Recompute(Driving);
  }
};

bool Near(double Actual, double Expected) {
  return std::fabs(Actual - Expected) <= 1E-12 * std::fmax(1.0, std::fabs(Expected));
}

TEST_F(FormulaTest, EachCalculatorForEachDrivingField) {
  for (const FormulaCase& Case : Cases) {
    SCOPED_TRACE("calculator " + std::to_string(Case.Calculator) + ", field " + std::to_string(Case.Driving));
    ClearWindow(0, 43, 24, 66, 24);
    Recompute(Case.Calculator, Case.Driving, Case.In[0], Case.In[1], Case.In[2]);
    for (int Field = 1; Field <= 3; ++Field) EXPECT_PRED2(Near, Value(Field), Case.Out[Field - 1]) << "field " << Field;
    EXPECT_EQ(ResultLabelIndex, Case.ResultIndex);
    if (Case.ResultIndex > 0) {
      std::string Expected = Utf8(ValueText(Case.Result, ResultKind[Case.ResultIndex]));
      EXPECT_EQ(ResultShown(Expected), Expected);
    } else {
      EXPECT_EQ(ResultShown(std::string(20, ' ')), std::string(20, ' '));
    }
    EXPECT_TRUE(RedrawFields);
    EXPECT_FALSE(EntryChanged);
  }
}

struct ShownCase {
  int Calculator, Driving;
  double In[3];
  const char* Shown[3];  // the display of F1..F3, or nullptr when not checked
  const char* Result;    // the result line, or nullptr
};

// The values a user sees, to the digit.
const ShownCase ShownCases[] = {
    {1, 2, {1, 6.0206, 0}, {" 2.000 ", nullptr, "0.6931 "}, nullptr},
    {3, 1, {1, 0, 0}, {" 1.000 W  ", " 30.00 dBm ", "0.0000 dBW "}, nullptr},
    {4, 1, {1, 50, 0}, {nullptr, nullptr, " 13.01 dBm "}, "-16.99 dBW "},
    {5, 2, {1, 48.75, 5}, {" 273.9 mV  ", nullptr, "0.0000 dBm "}, nullptr},
    {6, 1, {2, 0, 0}, {nullptr, "0.3333 ", " 9.542 dB  "}, "0.5115 dB  "},
    {6, 3, {2, 0, 14}, {" 1.499 ", nullptr, nullptr}, nullptr},
    {7, 1, {2, 2, 0}, {nullptr, nullptr, " 2.315 dB  "}, " 1.533:1  "},
    {7, 2, {2, 10, 0}, {nullptr, nullptr, " 10.51 dB  "}, nullptr},
    {7, 2, {2, 20, 0}, {nullptr, nullptr, " 20.51 dB  "}, nullptr},
    {8, 1, {1, 0, 0}, {nullptr, " 1.259 ", " 75.09 "}, nullptr},
    {9, 1, {1, 20, 10}, {nullptr, nullptr, nullptr}, " 1.300 dB  "},
    {10, 1, {100, 10, 0}, {nullptr, nullptr, " 92.44 dB  "}, nullptr},
    {11, 1, {1296, 10, 0}, {nullptr, nullptr, " 40.11 dBi "}, " 1.620°  "},
    {12, 1, {144, 2, 0}, {nullptr, nullptr, " 11.46 dBi "}, nullptr},
};

TEST_F(FormulaTest, ShownValuesToTheDigit) {
  for (const ShownCase& Case : ShownCases) {
    SCOPED_TRACE("calculator " + std::to_string(Case.Calculator) + ", field " + std::to_string(Case.Driving));
    ClearWindow(0, 43, 24, 66, 24);
    Recompute(Case.Calculator, Case.Driving, Case.In[0], Case.In[1], Case.In[2]);
    for (int Field = 1; Field <= 3; ++Field) {
      if (Case.Shown[Field - 1]) {
        EXPECT_EQ(Displayed(Field), Case.Shown[Field - 1]) << "field " << Field;
      }
    }
    if (Case.Result) {
      EXPECT_EQ(ResultShown(Case.Result), Case.Result);
    }
  }
}

TEST_F(FormulaTest, PathLossRaisesTheDistanceToTwoWavelengths) {
  Recompute(10, 1, 100, 0.001, 0);
  EXPECT_EQ(Limits(2), "0.0061 to 1E6");  // 0.00605 and a little in extended: the 5 rounds up
  EXPECT_NEAR(Value(2), 0.00605, 1E-17);

  Recompute(10, 1, 1, 0.1, 0);
  EXPECT_NEAR(Value(2), 0.60005, 1E-15);
  EXPECT_EQ(Limits(2), "0.6001 to 1E6");

  // Only field 1 applies the rule: a distance driving leaves bound and text alone.
  Recompute(10, 2, 1, 0.1, 0);
  EXPECT_EQ(Value(2), 0.1);
  EXPECT_EQ(Limits(2), "0.6001 to 1E6");
}

TEST_F(FormulaTest, DishAndYagiBoundsFollowTheFrequency) {
  Recompute(11, 1, 1296, 0.5, 0);
  EXPECT_EQ(Limits(2), "  0.69 to 100");
  EXPECT_NEAR(Value(2), 900 / 1296.0 + 5E-5, 1E-15);

  Recompute(12, 1, 144, 2, 0);
  EXPECT_EQ(Limits(2), " 0.52 to 52.1");
  Recompute(12, 1, 50, 2, 0);
  EXPECT_EQ(Limits(2), " 1.50 to  100");  // capped at 100 m, written without decimals
  Recompute(12, 1, 30, 2, 0);
  EXPECT_EQ(Limits(2), " 2.50 to  100");
  EXPECT_NEAR(Value(2), 2.50005, 1E-15);
  Recompute(12, 1, 3000, 5, 0);
  EXPECT_EQ(Limits(2), " 0.03 to  2.5");
  EXPECT_NEAR(Value(2), 2.5, 1E-15);  // lowered to 25 wavelengths
}

// Stored values are the correctly rounded results of each step: values on
// which a logarithm or an exponential rounded to the other side of a double
// before the arithmetic was exact.
TEST_F(FormulaTest, StoredValuesAreCorrectlyRounded) {
  Recompute(1, 2, 1, -212, 0);
  EXPECT_EQ(Value(1), 2.5118864315095804e-11);  // exp(-212 / 20 * Ln10)
  Recompute(3, 1, 0.001, 0, 0);
  EXPECT_EQ(Value(2), -6.83481049534862e-16);  // ln 0.001 * TenOverLn10 + 30
  EXPECT_EQ(Value(3), -30);
}

// Row 24 is not cleared: a shorter result leaves the tail of what stood there.
TEST_F(FormulaTest, ResultLineIsWrittenOverWhatStands) {
  Open(6, 21);
  DrawGlyphs(43, 24, MakeText<20>("XXXXXXXXXXXXXXXXXXXX"));
  Recompute(6, 1, 2, 0, 0);
  EXPECT_EQ(ResultShown("0.5115 dB  XXXXXXXXX"), "0.5115 dB  XXXXXXXXX");
}

}  // namespace

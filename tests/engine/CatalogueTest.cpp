// The catalogue: texts of the right lengths, bounds that read back from the
// screen as the calculators need them, units per kind, the constants.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineFixture.h"
#include "support/ExtendedBits.h"

namespace {

TEST(CatalogueTest, ExtendedConstantsHaveTheirExactBits) {
  const BitsCase Cases[] = {
      {"Ln10", Ln10, 0x935D8DDDAAA8AC05u, -62},
      // 18 units of the last place below ln 10, whose correctly rounded value ends in ...AC17h.
      {"ln 10", Ln(Extended(10)), 0x935D8DDDAAA8AC05u + 18, -62},
      {"Pi", Pi, 0xC90FDAA22168C235u, -62},
      {"32.442 to the nearest extended value", FreeSpaceConstant, 0x81C49BA5E353F7CFu, -58},
      {"1E-12 to the nearest extended value", UnitMultiplier[1], 0x8CBCCC096F5088CCu, -103},
  };
  for (const BitsCase& Case : Cases) ExpectBits(Case);
  EXPECT_TRUE(UnitMultiplier[5] == 1000);
  EXPECT_TRUE(UnitMultiplier[7] == 1);
}

TEST(CatalogueTest, TextsHaveTheirFixedLengths) {
  for (int Calculator = 1; Calculator <= 12; ++Calculator)
    for (int Field = 1; Field <= 3; ++Field) {
      EXPECT_EQ(FieldLabel[Calculator][Field].Length, 16) << Calculator << '/' << Field;
      EXPECT_EQ(LimitsText[Calculator][Field].Length, 13) << Calculator << '/' << Field;
    }
  for (int Index = 1; Index <= 5; ++Index) EXPECT_EQ(ResultLabel[Index].Length, 18) << Index;
  EXPECT_EQ(Utf8(FieldLabel[5][2]), "... dB mV in 75Ω");
  EXPECT_EQ(Utf8(FieldLabel[10][3]), "ntenna path loss");
}

struct Bounds {
  int Calculator, Field;
  double Lower, Upper;
};

const Bounds EditableBounds[] = {
    {1, 1, 1E-15, 1E15}, {1, 2, -300, 300},   {1, 3, -35, 35},     {2, 1, 1E-15, 1E15}, {2, 2, -150, 150},
    {2, 3, -17, 17},     {3, 1, 1E-16, 1E10}, {3, 2, -130, 130},   {3, 3, -160, 100},   {4, 1, 2E-11, 2E9},
    {4, 2, 0.001, 1E5},  {4, 3, -200, 200},   {5, 1, 1E-8, 3163},  {5, 2, -100, 130},   {5, 3, -150, 80},
    {6, 1, 1.001, 300},  {6, 2, 0.001, 0.99}, {6, 3, 0.001, 300},  {7, 1, 1.001, 300},  {7, 2, 1E-4, 100},
    {8, 1, 0.001, 50},   {8, 2, 1.001, 1E5},  {8, 3, 0.1, 3E7},    {9, 1, 0.001, 50},   {9, 2, 0.001, 100},
    {9, 3, 0.001, 50},   {10, 1, 1, 5E4},     {10, 2, 0.006, 1E6}, {11, 1, 100, 5E4},   {11, 2, 0.69, 100},
    {12, 1, 3, 3000},    {12, 2, 0.52, 52.1},
};

// Each editable field's limits text, drawn where the window draws it, reads
// back through the cells the entry reader uses as the field's two bounds.
class CatalogueBoundsTest : public EngineTest {};

TEST_F(CatalogueBoundsTest, LimitsTextsReadBackAsTheBounds) {
  for (const Bounds& Case : EditableBounds) {
    SCOPED_TRACE(std::to_string(Case.Calculator) + "/" + std::to_string(Case.Field));
    Open(Case.Calculator, 20 + Case.Field);
    Extended Lower, Upper;
    ReadCells(20, 4);
    EXPECT_EQ(ConvertNumber(EntryBuffer.Chars, EntryBuffer.Length, &Upper), 0);
    ReadCells(Case.Calculator >= 7 && Case.Calculator <= 11 ? 11 : 10, 6);
    EXPECT_EQ(ConvertNumber(EntryBuffer.Chars, EntryBuffer.Length, &Lower), 0);
    EXPECT_EQ(static_cast<double>(Lower), Case.Lower);
    EXPECT_EQ(static_cast<double>(Upper), Case.Upper);
  }
}

TEST(CatalogueTest, UnitTextOfEachKind) {
  struct KindUnit {
    int Kind;
    const char* Unit;
  } Kinds[] = {{11, " dB "}, {12, " dBm"}, {13, " dBW"}, {14, " dBi"}, {15, " Ω "}, {16, ""}, {17, "° "}, {18, ":1 "}};
  for (const KindUnit& Case : Kinds) EXPECT_EQ(Utf8(UnitText[Case.Kind + 3]), Case.Unit) << Case.Kind;
  for (int Prefix = 0; Prefix <= 6; ++Prefix) {
    EXPECT_EQ(UnitText[Prefix].Length, 3);
    EXPECT_EQ(UnitText[Prefix].Chars[2], Prefix == 4 ? ' ' : 'W');
    EXPECT_EQ(UnitText[7 + Prefix].Length, 4);
    EXPECT_EQ(UnitText[7 + Prefix].Chars[Prefix == 4 ? 1 : 2], 'V');
  }
}

TEST(CatalogueTest, ResultOnlyFieldsAreBeyondTheLastEditableRow) {
  for (int Calculator = 1; Calculator <= 12; ++Calculator) {
    bool ResultOnly = Calculator == 7 || Calculator >= 10;
    EXPECT_EQ(LastEditableRow(Calculator), ResultOnly ? 22 : 23) << Calculator;
  }
  EXPECT_EQ(Utf8(LimitsText[10][3]), "   Isotropic ");
  EXPECT_EQ(Utf8(LimitsText[11][3]), std::string(13, ' '));
}

}  // namespace

// A fixture for engine tests that work on the open calculator: it keeps the
// catalogue's changeable state and puts it back afterwards, and draws the
// field rows as the calculator window does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/Keyboard.h"
#include "console/TextOutput.h"
#include "engine/Catalogue.h"
#include "engine/EntryReader.h"
#include "engine/Formulas.h"
#include "engine/NumberDisplay.h"
#include "support/TestHost.h"
#include "support/Utf8Text.h"

// Code page 437 text as UTF-8 (µ, Ω and ° as themselves), for readable expectations.
inline std::string Utf8(const uint8_t* Chars, int Length) { return Cp437Utf8(Chars, Length); }
template <int Capacity>
std::string Utf8(const ShortString<Capacity>& Text) {
  return Utf8(Text.Chars, Text.Length);
}

class EngineTest : public ::testing::Test {
 protected:
  TestHost* Host = nullptr;

  void SetUp() override {
    Host = &UseTestHost();
    SaveFields(&Saved);
    EntryChanged = false;
    RefreshCurrentRow = 0;
    BeepEnabled = true;
    LastTick = 0;
  }
  void TearDown() override {
    RestoreFields(Saved);
    BeepEnabled = true;
    CalculatorId = 1;
    CurrentRow = 21;
  }

  // Opens Calculator on Row, its limits texts drawn where the window draws them.
  void Open(int Calculator, int Row = 21) {
    CalculatorId = static_cast<int16_t>(Calculator);
    CurrentRow = static_cast<uint8_t>(Row);
    DrawLimits();
  }

  // The limits texts of rows 21..23 at column 12, as the window's redraw does.
  void DrawLimits() {
    for (int Field = 1; Field <= 3; ++Field)
      DrawGlyphs(12, static_cast<uint8_t>(20 + Field), LimitsText[CalculatorId][Field]);
  }

  // Types Text (UTF-8, code page 437 characters only) into the value area of
  // CurrentRow as the line editor leaves it, and marks the edit pending.
  void Type(const std::string& Text) {
    ClearWindow(0, 43, CurrentRow, 66, CurrentRow);
    std::string Codes = Cp437Codes(Text).substr(0, 24);
    const uint8_t* Chars = reinterpret_cast<const uint8_t*>(Codes.data());
    int Length = static_cast<int>(Codes.size());
    DrawGlyphs(43, CurrentRow, TextSpan(Chars, Length));
    EntryChanged = true;
  }

  // Types Text on Row and leaves the field, as Enter does.
  void Enter(int Row, const std::string& Text) {
    CurrentRow = static_cast<uint8_t>(Row);
    DrawLimits();
    Type(Text);
    UpdateCalculator();
  }

  // The characters shown in Count cells from Column of Row.
  std::string Shown(int Row, int Column, int Count) {
    uint8_t Saved = CurrentRow;
    CurrentRow = static_cast<uint8_t>(Row);
    ReadCells(static_cast<uint8_t>(Column - 1), static_cast<uint8_t>(Count));
    CurrentRow = Saved;
    return Utf8(EntryBuffer);
  }

  // The text the window would show for field Field of the open calculator.
  std::string Displayed(int Field) {
    return Utf8(ValueText(FieldValues[CalculatorId][Field], FieldKind[CalculatorId][Field]));
  }

  // The value text on the result line, row 24 from column 43, as many cells
  // as Like (UTF-8) has characters.
  std::string ResultShown(const std::string& Like) { return Shown(24, 43, static_cast<int>(Utf8Characters(Like))); }

  std::string Limits(int Field) { return Utf8(LimitsText[CalculatorId][Field]); }

  double& Value(int Field) { return FieldValues[CalculatorId][Field]; }

 private:
  FieldsState Saved;
};

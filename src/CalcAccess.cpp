/*
 * Gathers the window's layout constants and a set of lambdas over the program's global tables into
 * one CalcProgram, so that a calculation reads fields, saves and restores them and starts a run
 * through that struct alone. The lambdas look the tables up when called, so they give the values
 * of that moment. KeepStart has to run before RestoreStart, which puts back what it saved.
 */
#include "CalcAccess.h"

#include <string>

#include "app/ExitHandler.h"
#include "console/Furniture.h"
#include "engine/Catalogue.h"
#include "engine/Formulas.h"
#include "engine/NumberDisplay.h"
#include "platform/Dos.h"
#include "window/CalculatorWindow.h"
#include "window/WindowLayout.h"

CalcProgram CalculatorAccess() {
  // Static because the lambdas use it long after this call has returned; each CalcProgram made
  // here shares this one copy.
  static FieldsState Start;
  CalcProgram Access;
  Access.Layout = {.FirstFieldRow = FirstFieldRow,
                   .LimitsFrom = LimitsColumn,
                   .LimitsTo = LimitsColumn + LimitsCells - 1,
                   .LabelFrom = LabelJoinColumn,
                   .LabelTo = LabelColumn + LabelCells - 1,
                   .ValueFrom = ValueColumn,
                   .ValueTo = LastValueColumn,
                   .ResultRow = ResultRow,
                   .ResultLabelFrom = ResultLabelColumn,
                   .ResultValueTo = HintColumn - 1,
                   .HintColumn = HintColumn,
                   .MenuItemCells = static_cast<int>(sizeof MenuItemText[0].Chars)};
  Access.MenuItemPlace = [](int Item, int* Column, int* Row) {
    *Column = MenuItemColumn(Item);
    *Row = MenuItemRow(Item);
  };
  Access.LastEditableRow = LastEditableRow;
  Access.FieldValue = [](int Calculator, int Field) { return FieldValues[Calculator][Field]; };
  Access.ResultValue = [] { return ResultValue; };
  Access.FieldText = [](int Calculator, int Field) {
    ShortString<40> Text = ValueText(FieldValues[Calculator][Field], FieldKind[Calculator][Field]);
    // The length comes from the text itself, so no terminator is needed.
    return std::string(reinterpret_cast<const char*>(Text.Chars), Text.Length);
  };
  Access.FieldTakes = FieldTakes;
  // Both end columns count, hence the plus one.
  Access.EntryCharacters = LastTypingColumn - ValueColumn + 1;
  Access.KeepStart = [] { SaveFields(&Start); };
  Access.RestoreStart = [](int Calculator) { RestoreFields(Start, Calculator); };
  Access.Run = []() -> int { DosExit(RunProgram()); };
  return Access;
}

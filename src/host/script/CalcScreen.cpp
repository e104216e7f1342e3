#include "host/script/CalcScreen.h"

#include "host/common/ClipboardText.h"
#include "host/common/ScreenCells.h"
#include "platform/Host.h"

namespace {

// Where the window shows its texts, as the program lays them out (set by
// UseCalcScreenLayout): on a field's row the limits, the label (with
// calculator 10's joining "a") and the value; on the result row the result
// line's label and value, and the hint "Esc for menu". A main-menu item is
// "(K) " and the title, where MenuItemPlace puts it.
CalcScreenLayout Layout;
std::function<void(int Item, int* Column, int* Row)> MenuItemPlace;
const int &LimitsFrom = Layout.LimitsFrom, &LimitsTo = Layout.LimitsTo, &LabelFrom = Layout.LabelFrom,
          &LabelTo = Layout.LabelTo, &ValueFrom = Layout.ValueFrom, &ValueTo = Layout.ValueTo;
const int &ResultRow = Layout.ResultRow, &ResultLabelFrom = Layout.ResultLabelFrom,
          &ResultValueTo = Layout.ResultValueTo, &HintColumn = Layout.HintColumn;
const int& MenuItemCells = Layout.MenuItemCells;

// The character of a cell drawn on colour 0, as the program reads it back;
// a blank cell reads as a blank.
uint8_t CellCode(int Column, int Row) {
  uint8_t Code = DisplayGlyphCode(Display, Column, Row);
  return Code == 0 ? ' ' : Code;
}

std::string Trimmed(const std::string& Text, bool Dots = false) {
  size_t From = 0, To = Text.size();
  while (From < To && (Text[From] == ' ' || (Dots && Text[From] == '.'))) ++From;
  while (To > From && Text[To - 1] == ' ') --To;
  return Text.substr(From, To - From);
}

// What cells From..To of Row show, as UTF-8 with the blanks at both ends
// (and, for a label, its padding dots) taken off. The highlight bar of the
// current field's label is read in its two colours, the rest as the program
// reads cells drawn on colour 0.
std::string ScreenString(int Row, int From, int To, bool Label = false, bool Highlighted = false) {
  std::string Text;
  for (int Column = From; Column <= To; ++Column) {
    if (Highlighted) {
      Text += CellUtf8(ReadScreenCell(Display, Column, Row));
    } else {
      uint8_t Code = CellCode(Column, Row);
      Text += ClipboardUtf8(&Code, 1);
    }
  }
  return Trimmed(Text, Label);
}

// A shown value cut into its number and its unit text: "100.0 W" gives
// "100.0" and "W", "1.620°" gives "1.620" and "°".
void SplitShown(const std::string& Shown, ShownLine* Line) {
  size_t End = Shown.find_first_not_of("0123456789.,-");
  if (End == std::string::npos) End = Shown.size();
  Line->Number = Shown.substr(0, End);
  Line->Unit = Trimmed(Shown.substr(End));
}

}  // namespace

void UseCalcScreenLayout(const CalcProgram& Program) {
  Layout = Program.Layout;
  MenuItemPlace = Program.MenuItemPlace;
}

int CalcFieldRow(int Field) { return Layout.FirstFieldRow - 1 + Field; }

int CalcFieldOfRow(int Row) { return Row - (Layout.FirstFieldRow - 1); }

CalcRecord ReadRecord(int Calculator, const std::function<double(int Calculator, int Field)>& FieldValue,
                      double ResultValue) {
  CalcRecord Record;
  Record.Calculator = Calculator;
  for (int Field = 1; Field <= 3; ++Field) {
    int Row = CalcFieldRow(Field);
    ShownLine& Line = Record.Fields[Field - 1];
    Line.Label = ShownLabel(Row, Row == CalcFieldRow(1));
    Line.Limits = ShownLimits(Row);
    SplitShown(ScreenString(Row, ValueFrom, ValueTo), &Line);
    Record.Values[Field - 1] = FieldValue(Calculator, Field);
  }
  Record.Result.Label = ScreenString(ResultRow, ResultLabelFrom, LabelTo, true);
  Record.HasResult = !Record.Result.Label.empty();
  if (Record.HasResult) SplitShown(ScreenString(ResultRow, ValueFrom, ResultValueTo), &Record.Result);
  Record.ResultValue = ResultValue;
  return Record;
}

std::string ShownLabel(int Row, bool Highlighted) { return ScreenString(Row, LabelFrom, LabelTo, true, Highlighted); }

std::string ShownLimits(int Row) { return ScreenString(Row, LimitsFrom, LimitsTo); }

std::string ShownValue(int Row) { return ScreenString(Row, ValueFrom, ValueTo); }

std::string ValueUnit(const std::string& ValueText) {
  ShownLine Line;
  SplitShown(
      Trimmed(ClipboardUtf8(reinterpret_cast<const uint8_t*>(ValueText.data()), static_cast<int>(ValueText.size()))),
      &Line);
  return Line.Unit;
}

bool ValueCellBlank(int Row, int Index) { return CellCode(ValueFrom + Index, Row) == ' '; }

int ShownValueCells(int Row) {
  for (int Column = ValueTo; Column >= ValueFrom; --Column)
    if (CellCode(Column, Row) != ' ') return Column - ValueFrom + 1;
  return 0;
}

bool ErrorShown(int Row) {
  static const char Mark[] = "Error!";
  for (int i = 0; i < 6; ++i)
    if (CellCode(ValueFrom + 1 + i, Row) != static_cast<uint8_t>(Mark[i])) return false;
  return true;
}

bool WindowShown() {
  static const char Hint[] = "Esc for menu";
  for (int i = 0; i < 12; ++i)
    if (CellCode(HintColumn + i, ResultRow) != static_cast<uint8_t>(Hint[i])) return false;
  return true;
}

void ReadMenuTitles(std::string Titles[13]) {
  for (int Id = 1; Id <= 12; ++Id) {
    int Column, Row;
    MenuItemPlace(Id, &Column, &Row);
    std::string Item = ScreenString(Row, Column, Column + MenuItemCells - 1, false, true);
    Titles[Id] = Item.size() > 4 ? Item.substr(4) : Item;  // after "(K) "
  }
}

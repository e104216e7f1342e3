// Where the calculator window shows what it shows, in cells of the 80 x 30
// grid counted from 0 at the top left. The window draws there, the line
// editor types there, the entry reader, the number display, the formulas and
// the copy keys write and read there, and main hands the places to --calc,
// which reads the window back: a change of layout is made here alone.
#pragma once

#include <cstdint>

// Field 1..3 of the open calculator stands on row 20 + field: rows 21..23.
constexpr uint8_t FirstFieldRow = 21, LastFieldRow = 23;

// The row of field Field, and the field of row Row.
constexpr uint8_t FieldRow(int Field) { return static_cast<uint8_t>(FirstFieldRow - 1 + Field); }
constexpr int FieldOfRow(int Row) { return Row - (FirstFieldRow - 1); }

// On a field's row: the limits text (13 characters) from column 12; the label
// (16 characters) from column 26, with calculator 10's joining "a" before it
// at 25; and the value area, where values and " Error! " are written from
// column 43, entries are typed in 43..65 and the cursor goes as far right as 66.
constexpr uint8_t LimitsColumn = 12, LimitsCells = 13;
constexpr uint8_t LabelJoinColumn = 25;
constexpr uint8_t LabelColumn = 26, LabelCells = 16;
constexpr uint8_t ValueColumn = 43, LastTypingColumn = 65, LastValueColumn = 66;

// Row 24: the beep mark at column 12, the result line's label (18 characters)
// from column 24 and its value from ValueColumn, and the hint "Esc for menu"
// from column 55, where the result's value ends.
constexpr uint8_t ResultRow = 24;
constexpr uint8_t BeepMarkColumn = 12;
constexpr uint8_t ResultLabelColumn = 24;
constexpr uint8_t HintColumn = 55;

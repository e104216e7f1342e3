// The conversion formulas: the second half of UpdateCalculator.
#pragma once

#include <cstdint>

// Which ResultLabel the open calculator has (0: none). Set by Recompute.
extern uint8_t ResultLabelIndex;

// The value the result line shows, as it was handed to the display (the
// pending result rounded to double). Set by Recompute with the line; read for
// the calculations of the command line, which print it beside the line.
extern double ResultValue;

// Recomputes the open calculator with field CurrentRow - 20 driving: the
// frequency rule (calculators 10..12), the formulas, the result line on row
// 24; then sets RedrawFields and clears EntryChanged. Called by UpdateCalculator.
void Recompute();

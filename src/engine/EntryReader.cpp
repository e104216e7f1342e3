#include "engine/EntryReader.h"

#include "engine/Formulas.h"

bool EntryChanged = false;
bool RedrawFields = false;
int16_t RefreshCurrentRow = 0;
bool BeepEnabled = true;

void UpdateCalculator() { Recompute(); }

int ConvertNumber(const uint8_t*, int, long double* Value) {
  *Value = 0;
  return 1;
}

void ErrorBeep() {}

#include "engine/Formulas.h"

#include "engine/EntryReader.h"

uint8_t ResultLabelIndex = 0;

void Recompute() {
  RedrawFields = true;
  EntryChanged = false;
}

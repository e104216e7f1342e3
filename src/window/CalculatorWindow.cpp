#include "window/CalculatorWindow.h"

#include "app/MainMenu.h"

void CalculatorWindow() { ChosenCalculator = 0; }

void ShiftField(int16_t) {}

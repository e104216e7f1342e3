#include "engine/Catalogue.h"

int16_t CalculatorId = 1;
double FieldValues[13][4];

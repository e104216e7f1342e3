#include "host/KeyTable.h"

#include "host/KeyNames.h"

// Filled in with the window host.
uint16_t BiosKeystroke(PcKey, KeyModifiers) { return 0; }

uint16_t TextKeystroke(uint8_t Character) { return UsKeystroke(Character); }

int Cp437FromUnicode(char32_t) { return -1; }

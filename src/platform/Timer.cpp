#include "platform/Timer.h"

#include "platform/Host.h"

uint16_t BiosTicks() { return static_cast<uint16_t>(ActiveHost->ReadTicks()); }

// The stamp block of a host module: the marker, then the CRC that the build
// writes after linking, as the program has its own. Built into each module
// and into nothing else, so that each file holds one stamp block.
#include "platform/Host.h"
#include "platform/ProgramStamp.h"

extern "C" const volatile unsigned char MeridoxModuleStamp[StampBlockBytes] = MERIDOX_STAMP_MARKER;

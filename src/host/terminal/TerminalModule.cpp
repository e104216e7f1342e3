// The terminal host as a module, which main opens only for a terminal:
// terminfo loads with it.
#include "host/common/HostModule.h"
#include "host/terminal/TerminalHost.h"

MERIDOX_HOST_MODULE(CreateTerminalHost);

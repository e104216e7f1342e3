// The window host as a module, which main opens only for a window: SDL and
// the desktop's libraries load with it.
#include "host/common/HostModule.h"
#include "host/window/WindowHost.h"

MERIDOX_HOST_MODULE(CreateWindowHost);

// The desktop host as a module, which main opens only for a window: SDL and
// the desktop's libraries load with it.
#include "host/common/HostModule.h"
#include "host/desktop/DesktopHost.h"

MERIDOX_HOST_MODULE(CreateDesktopHost);

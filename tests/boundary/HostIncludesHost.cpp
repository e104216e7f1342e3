// Builds: a host sees host/ and the platform's interface for hosts.
#include "host/common/KeyTable.h"
#include "platform/Host.h"

// Builds: a host sees host/ and the platform's interface for hosts.
#include "platform/Host.h"

#include "host/common/KeyTable.h"

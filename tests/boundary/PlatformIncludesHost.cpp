// Must not build: the platform reaches no host.
#include "host/common/KeyTable.h"

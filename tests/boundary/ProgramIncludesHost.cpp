// Must not build: the program reaches no host.
#include "host/common/KeyTable.h"

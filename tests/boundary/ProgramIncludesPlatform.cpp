// Builds: the program sees its own folders and the platform.
#include "engine/Catalogue.h"
#include "platform/Host.h"

// Must not build: a host reaches nothing of the program.
#include "engine/Catalogue.h"

// Must not build: the platform reaches nothing of the program.
#include "engine/Catalogue.h"

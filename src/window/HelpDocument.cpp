#include "window/HelpDocument.h"

#include "app/MainMenu.h"

HelpLine* HelpDocument = nullptr;
int16_t HelpTopLine = 0;

void BuildHelpDocument() {}

void HelpViewer() { MainScreenStale = true; }

void WriteHelpFile() {}

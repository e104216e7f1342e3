#include "platform/Clipboard.h"

#include "platform/Host.h"

void ClipboardSetText(const uint8_t* Text, int Length) {
  if (ActiveHost) ActiveHost->ClipboardText(Text, Length);
}

void ClipboardSetScreen() {
  if (ActiveHost) ActiveHost->ClipboardScreen();
}

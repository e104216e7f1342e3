// The page's keyboard: KeyboardEvent.code (where the key is on the
// keyboard) to the PC's keys of the shared key table, and the modifier bits
// the page packs with each key event.
#pragma once

#include "host/common/KeyTable.h"

// The bits that come with each key event from the page (meridox-page.js
// packs them the same way).
enum BrowserKeyBits : int {
  BrowserShift = 1 << 0,
  BrowserCtrl = 1 << 1,
  BrowserAlt = 1 << 2,
  BrowserNumLock = 1 << 3,
  BrowserCapsLock = 1 << 4,
  BrowserScrollLock = 1 << 5,
  BrowserAltGraph = 1 << 6,  // the layout's third level (right Alt on most European layouts)
  BrowserRepeat = 1 << 7,    // held down: the key repeats
  BrowserKeyUp = 1 << 8,     // the key was let go
  // The keys held now, each on its own side.
  BrowserHeldShiftLeft = 1 << 9,
  BrowserHeldShiftRight = 1 << 10,
  BrowserHeldCtrlLeft = 1 << 11,
  BrowserHeldCtrlRight = 1 << 12,
  BrowserHeldAltLeft = 1 << 13,
  BrowserHeldAltRight = 1 << 14,
};

// The PC key at the position KeyboardEvent.code names ("KeyA", "Digit1",
// "F10", "NumpadEnter"...), or PcKey::None for a key the table leaves to
// text (punctuation) or one the PC has not. Called by the browser host for
// each key pressed.
PcKey BrowserKeyAt(const char* Code);

// The extended shift state (BIOS function 12h) of the held keys and locks
// in Bits, with the BIOS's own Insert flag. Called by the browser host after
// each batch of key events.
uint16_t BrowserShiftState(int Bits, bool InsertOn);

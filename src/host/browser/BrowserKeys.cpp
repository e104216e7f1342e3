/*
 * Turns what the page reports about a key, a KeyboardEvent.code string and a word of modifier
 * bits, into a PcKey and an extended shift state. BrowserKeyAt first works out the families that
 * run in order by arithmetic on the end of the string, then searches CodeKeys for the rest.
 * BrowserShiftState works from the bits alone, and neither function keeps state between calls.
 */
#include "host/browser/BrowserKeys.h"

#include <cstdlib>
#include <cstring>

namespace {

struct CodeKey {
  const char* Code;
  PcKey Key;
};
// The positions, by KeyboardEvent.code, whose keystrokes come from the key table.
const CodeKey CodeKeys[] = {
    {"Escape", PcKey::Escape},
    {"Enter", PcKey::Enter},
    {"Tab", PcKey::Tab},
    {"Backspace", PcKey::Backspace},
    {"Space", PcKey::Space},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"NumpadDecimal", PcKey::KeypadPeriod},
    {"NumpadEnter", PcKey::KeypadEnter},
    {"NumpadAdd", PcKey::KeypadPlus},
    {"NumpadSubtract", PcKey::KeypadMinus},
    {"NumpadMultiply", PcKey::KeypadMultiply},
    {"NumpadDivide", PcKey::KeypadDivide},
};

// The key Offset places after First in the table's order (letters, digits,
// function keys and the keypad's digits run in order there).
PcKey Offset(PcKey First, int Offset) { return static_cast<PcKey>(static_cast<int>(First) + Offset); }

}  // namespace

PcKey BrowserKeyAt(const char* Code) {
  size_t Length = std::strlen(Code);
  // The exact length makes Code[3] the last character: "KeyC" gives 'C' - 'A' = 2, the key two
  // after PcKey::A.
  if (Length == 4 && std::strncmp(Code, "Key", 3) == 0 && Code[3] >= 'A' && Code[3] <= 'Z')
    return Offset(PcKey::A, Code[3] - 'A');
  if (Length == 6 && std::strncmp(Code, "Digit", 5) == 0 && Code[5] >= '0' && Code[5] <= '9')
    return Offset(PcKey::Digit0, Code[5] - '0');
  if (Length == 7 && std::strncmp(Code, "Numpad", 6) == 0 && Code[6] >= '0' && Code[6] <= '9')
    return Offset(PcKey::Keypad0, Code[6] - '0');
  // "F10" reads as 10 and lands nine after F1. "F13" fails the range test, is not in the table
  // either, and so ends as PcKey::None.
  if ((Length == 2 || Length == 3) && Code[0] == 'F' && Code[1] >= '1' && Code[1] <= '9') {
    int Number = std::atoi(Code + 1);
    if (Number >= 1 && Number <= 12) return Offset(PcKey::F1, Number - 1);
  }
  for (const CodeKey& Each : CodeKeys)
    if (std::strcmp(Each.Code, Code) == 0) return Each.Key;
  return PcKey::None;
}

uint16_t BrowserShiftState(int Bits, bool InsertOn) {
  uint16_t State = 0;
  if (Bits & BrowserHeldShiftRight) State |= ShiftRightShift;
  if (Bits & BrowserHeldShiftLeft) State |= ShiftLeftShift;
  // Either side sets the shared ShiftCtrl flag beside its own bit, so the flag stays while one of
  // the two is still held. Alt works the same way.
  if (Bits & BrowserHeldCtrlLeft) State |= ShiftCtrl | HeldLeftCtrl;
  if (Bits & BrowserHeldCtrlRight) State |= ShiftCtrl | HeldRightCtrl;
  if (Bits & BrowserHeldAltLeft) State |= ShiftAlt | HeldLeftAlt;
  if (Bits & BrowserHeldAltRight) State |= ShiftAlt | HeldRightAlt;
  if (Bits & BrowserScrollLock) State |= ShiftScrollLockOn;
  if (Bits & BrowserNumLock) State |= ShiftNumLockOn;
  if (Bits & BrowserCapsLock) State |= ShiftCapsLockOn;
  if (InsertOn) State |= ShiftInsertOn;
  return State;
}

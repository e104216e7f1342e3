// The browser host's keyboard: KeyboardEvent.code to the PC's keys, and the
// page's modifier bits to the extended shift state. Plain C++, built and run
// natively with the other hosts' tests.
#include <gtest/gtest.h>

#include "host/browser/BrowserKeys.h"

namespace {

// The code must match as a whole, not by its prefix: "Key", "Keya" and "KeyAB" all give None
// though "KeyA" is a key, and "F0" and "F13" fall just outside the function keys taken. The number
// row and the keypad stay apart, so "Digit0" and "Numpad0" give different keys.
TEST(BrowserKeys, EachPositionIsThePcKeyAtIt) {
  const struct {
    const char* Code;
    PcKey Key;
  } Cases[] = {
      {"KeyA", PcKey::A},
      {"KeyX", PcKey::X},
      {"KeyZ", PcKey::Z},
      {"Digit0", PcKey::Digit0},
      {"Digit9", PcKey::Digit9},
      {"F1", PcKey::F1},
      {"F9", PcKey::F9},
      {"F10", PcKey::F10},
      {"F12", PcKey::F12},
      {"Numpad0", PcKey::Keypad0},
      {"Numpad7", PcKey::Keypad7},
      {"NumpadDecimal", PcKey::KeypadPeriod},
      {"NumpadEnter", PcKey::KeypadEnter},
      {"NumpadAdd", PcKey::KeypadPlus},
      {"NumpadSubtract", PcKey::KeypadMinus},
      {"NumpadMultiply", PcKey::KeypadMultiply},
      {"NumpadDivide", PcKey::KeypadDivide},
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
      // Left to the text the layout types, or keys the PC has not.
      {"Minus", PcKey::None},
      {"Backquote", PcKey::None},
      {"IntlBackslash", PcKey::None},
      {"ShiftLeft", PcKey::None},
      {"ControlRight", PcKey::None},
      {"MetaLeft", PcKey::None},
      {"F13", PcKey::None},
      {"F0", PcKey::None},
      {"F", PcKey::None},
      {"Key", PcKey::None},
      {"Keya", PcKey::None},
      {"KeyAB", PcKey::None},
      {"Digit", PcKey::None},
      {"Numpad", PcKey::None},
      {"NumpadEqual", PcKey::None},
      {"", PcKey::None},
  };
  // The casts make a failure print two plain numbers, and the code streamed after them tells which
  // row it was. EXPECT rather than ASSERT lets the rows after a wrong one still run.
  for (const auto& Case : Cases)
    EXPECT_EQ(static_cast<int>(BrowserKeyAt(Case.Code)), static_cast<int>(Case.Key)) << Case.Code;
}

// A modifier row sets the general bit together with the bit for its side. Ctrl and Alt come out as
// two flags, as in ShiftCtrl | HeldLeftCtrl, while Shift comes out as one flag that already names
// the side.
TEST(BrowserKeys, HeldKeysAndLocksGiveTheExtendedShiftState) {
  const struct {
    const char* Name;
    int Bits;
    // Passed apart from Bits: the insert row has Bits 0 and still expects ShiftInsertOn.
    bool InsertOn;
    // The complete state, compared for equality, so a stray extra flag fails a row just as a
    // missing one does.
    uint16_t State;
  } Cases[] = {
      {"nothing", 0, false, 0},
      {"left shift", BrowserShift | BrowserHeldShiftLeft, false, ShiftLeftShift},
      {"right shift", BrowserShift | BrowserHeldShiftRight, false, ShiftRightShift},
      {"left ctrl", BrowserCtrl | BrowserHeldCtrlLeft, false, ShiftCtrl | HeldLeftCtrl},
      {"right ctrl", BrowserCtrl | BrowserHeldCtrlRight, false, ShiftCtrl | HeldRightCtrl},
      {"left alt", BrowserAlt | BrowserHeldAltLeft, false, ShiftAlt | HeldLeftAlt},
      {"right alt", BrowserAlt | BrowserHeldAltRight, false, ShiftAlt | HeldRightAlt},
      {"the locks", BrowserNumLock | BrowserCapsLock | BrowserScrollLock, false,
       ShiftNumLockOn | ShiftCapsLockOn | ShiftScrollLockOn},
      {"insert", 0, true, ShiftInsertOn},
      // A key let go: the held bits are what remains down.
      {"shift let go", BrowserKeyUp, false, 0},
  };
  for (const auto& Case : Cases) EXPECT_EQ(BrowserShiftState(Case.Bits, Case.InsertOn), Case.State) << Case.Name;
}

}  // namespace

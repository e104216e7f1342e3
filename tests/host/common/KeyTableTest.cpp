// The translation of physical keys into BIOS keystrokes that the interactive
// hosts share.
#include <gtest/gtest.h>

#include <cstdio>

#include "host/common/KeyTable.h"

namespace {

struct KeyCase {
  const char* Name;
  PcKey Key;
  KeyModifiers Modifiers;
  uint16_t Expected;
};

constexpr KeyModifiers Plain{};
constexpr KeyModifiers WithShift{.Shift = true};
constexpr KeyModifiers WithCtrl{.Ctrl = true};
constexpr KeyModifiers WithAlt{.Alt = true};
constexpr KeyModifiers WithNumLock{.NumLock = true};
constexpr KeyModifiers ShiftNumLock{.Shift = true, .NumLock = true};

std::string Hex(uint16_t Value) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "%04Xh", Value);
  return Text;
}

void ExpectKeystrokes(const KeyCase* Cases, size_t Count) {
  for (size_t i = 0; i < Count; ++i)
    EXPECT_EQ(Hex(BiosKeystroke(Cases[i].Key, Cases[i].Modifiers)), Hex(Cases[i].Expected)) << Cases[i].Name;
}

// Every key the menus, the calculator window and the help viewer test.
TEST(KeyTable, KeysTheProgramTestsGiveTheirPairs) {
  const KeyCase Cases[] = {
      {"Enter", PcKey::Enter, Plain, 0x1C0D},   {"Esc", PcKey::Escape, Plain, 0x011B},
      {"Tab", PcKey::Tab, Plain, 0x0F09},       {"Backspace", PcKey::Backspace, Plain, 0x0E08},
      {"F1", PcKey::F1, Plain, 0x3B00},         {"F2", PcKey::F2, Plain, 0x3C00},
      {"F9", PcKey::F9, Plain, 0x4300},         {"F10", PcKey::F10, Plain, 0x4400},
      {"F11", PcKey::F11, Plain, 0x8500},       {"F12", PcKey::F12, Plain, 0x8600},
      {"Alt-X", PcKey::X, WithAlt, 0x2D00},     {"Up", PcKey::Up, Plain, 0x48E0},
      {"Down", PcKey::Down, Plain, 0x50E0},     {"Left", PcKey::Left, Plain, 0x4BE0},
      {"Right", PcKey::Right, Plain, 0x4DE0},   {"Home", PcKey::Home, Plain, 0x47E0},
      {"End", PcKey::End, Plain, 0x4FE0},       {"PgUp", PcKey::PageUp, Plain, 0x49E0},
      {"PgDn", PcKey::PageDown, Plain, 0x51E0}, {"Ins", PcKey::Insert, Plain, 0x52E0},
      {"Del", PcKey::Delete, Plain, 0x53E0},    {"keypad Enter", PcKey::KeypadEnter, Plain, 0xE00D},
  };
  ExpectKeystrokes(Cases, std::size(Cases));
}

// The keypad's cursor keys carry 00h where the grey block carries E0h; with
// Num Lock on its digits are typed as text, and Shift turns them back.
TEST(KeyTable, KeypadDiffersFromTheGreyBlock) {
  const KeyCase Cases[] = {
      {"KP Up", PcKey::Keypad8, Plain, 0x4800},
      {"KP Down", PcKey::Keypad2, Plain, 0x5000},
      {"KP Left", PcKey::Keypad4, Plain, 0x4B00},
      {"KP Right", PcKey::Keypad6, Plain, 0x4D00},
      {"KP Home", PcKey::Keypad7, Plain, 0x4700},
      {"KP End", PcKey::Keypad1, Plain, 0x4F00},
      {"KP PgUp", PcKey::Keypad9, Plain, 0x4900},
      {"KP PgDn", PcKey::Keypad3, Plain, 0x5100},
      {"KP Ins", PcKey::Keypad0, Plain, 0x5200},
      {"KP Del", PcKey::KeypadPeriod, Plain, 0x5300},
      {"KP 8, Num Lock on: text", PcKey::Keypad8, WithNumLock, 0},
      {"KP period, Num Lock on: text", PcKey::KeypadPeriod, WithNumLock, 0},
      {"KP 8, Num Lock on, Shift", PcKey::Keypad8, ShiftNumLock, 0x4800},
      {"KP 7, Num Lock off, Shift", PcKey::Keypad7, WithShift, 0x4737},
      {"grey Up, Num Lock on", PcKey::Up, WithNumLock, 0x48E0},
      {"grey Del, Shift", PcKey::Delete, WithShift, 0x53E0},
      {"KP Enter, Num Lock on", PcKey::KeypadEnter, WithNumLock, 0xE00D},
  };
  ExpectKeystrokes(Cases, std::size(Cases));
}

// Ctrl and Alt combinations come from the key's position; printable keys
// without them give nothing, their text comes from text input.
TEST(KeyTable, CombinationsAndTextKeys) {
  const KeyCase Cases[] = {
      {"Alt-A", PcKey::A, WithAlt, 0x1E00},
      {"Alt-Q", PcKey::Q, WithAlt, 0x1000},
      {"Alt-Z", PcKey::Z, WithAlt, 0x2C00},
      {"Alt with Ctrl", PcKey::X, {.Ctrl = true, .Alt = true}, 0x2D00},
      {"Ctrl-A", PcKey::A, WithCtrl, 0x1E01},
      {"Ctrl-V", PcKey::V, WithCtrl, 0x2F16},
      {"Ctrl-Z", PcKey::Z, WithCtrl, 0x2C1A},
      {"Alt-1", PcKey::Digit1, WithAlt, 0x7800},
      {"Alt-0", PcKey::Digit0, WithAlt, 0x8100},
      {"Shift-F1", PcKey::F1, WithShift, 0x5400},
      {"Ctrl-F12", PcKey::F12, WithCtrl, 0x8A00},
      {"Alt-F11", PcKey::F11, WithAlt, 0x8B00},
      {"Shift-Tab", PcKey::Tab, WithShift, 0x0F00},
      {"Ctrl-Enter", PcKey::Enter, WithCtrl, 0x1C0A},
      {"Ctrl-Up", PcKey::Up, WithCtrl, 0x8DE0},
      {"Alt-Home", PcKey::Home, WithAlt, 0x9700},
      {"letter x", PcKey::X, Plain, 0},
      {"Shift-x", PcKey::X, WithShift, 0},
      {"digit 5", PcKey::Digit5, Plain, 0},
      {"Space", PcKey::Space, Plain, 0},
      {"KP plus", PcKey::KeypadPlus, Plain, 0},
      {"no key", PcKey::None, WithAlt, 0},
  };
  ExpectKeystrokes(Cases, std::size(Cases));
}

// Text input: characters of code page 437 with the scan code of their US key,
// so that what a non-US layout types arrives as the same keystroke; characters
// no US key types come with scan code 00h.
TEST(KeyTable, TextFromTheDesktopsInput) {
  struct TextCase {
    char32_t Character;
    int Code;
    uint16_t Keystroke;
  };
  const TextCase Cases[] = {
      {U'x', 'x', 0x2D78},  {U'X', 'X', 0x2D58},
      {U'5', '5', 0x0635},  {U' ', ' ', 0x3920},
      {U'.', '.', 0x342E},  {U',', ',', 0x332C},
      {U'-', '-', 0x0C2D},  {U'+', '+', 0x0D2B},
      {U'µ', 0xE6, 0x16E6}, {U'\u03BC', 0xE6, 0x16E6},
      {U'Ω', 0xEA, 0x00EA}, {U'\u2126', 0xEA, 0x00EA},
      {U'é', 0x82, 0x0082}, {U'°', 0xF8, 0x00F8},
      {U'█', 0xDB, 0x00DB}, {U'\u00A0', 0xFF, 0x00FF},
      {U'€', -1, 0},        {U'\n', -1, 0},
      {U'\x7F', -1, 0},     {U'\u263A', 0x01, 0x0001},
  };
  for (const TextCase& Case : Cases) {
    int Code = Cp437FromUnicode(Case.Character);
    EXPECT_EQ(Code, Case.Code) << "U+" << std::hex << static_cast<uint32_t>(Case.Character);
    if (Code > 0) {
      EXPECT_EQ(Hex(TextKeystroke(static_cast<uint8_t>(Code))), Hex(Case.Keystroke));
    }
  }
}

}  // namespace

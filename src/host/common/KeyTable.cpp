#include "host/common/KeyTable.h"

#include "platform/Host.h"

namespace {

// Scan codes of the US keyboard's main block, by the unshifted and shifted
// character each key types.
struct KeyPosition {
  uint8_t Scan;
  char Plain, Shifted;
};
const KeyPosition UsLayout[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},  {0x07, '6', '^'},
    {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'},  {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'},
    {0x16, 'u', 'U'},  {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'},  {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},
    {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// The keystrokes of one key on the enhanced keyboard, as function 10h returns
// them: plain, with Shift, with Ctrl, with Alt (0: the combination gives
// none). Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
struct KeyRow {
  PcKey Key;
  uint16_t Plain, Shifted, Control, Alternate;
};

// 0 in the first two columns: the character comes from text input.
const KeyRow KeyRows[] = {
    {PcKey::Escape, KeystrokeEscape, KeystrokeEscape, KeystrokeEscape, 0x0100},
    {PcKey::Enter, KeystrokeEnter, KeystrokeEnter, 0x1C0A, 0x1C00},
    {PcKey::Tab, KeystrokeTab, 0x0F00, 0x9400, 0xA500},
    {PcKey::Backspace, KeystrokeBackspace, KeystrokeBackspace, 0x0E7F, 0x0E00},
    {PcKey::Space, 0, 0, KeystrokeSpace, KeystrokeSpace},
    // The grey block: character E0h, which tells it from the keypad.
    {PcKey::Insert, GreyKeystroke(ScanIns), GreyKeystroke(ScanIns), GreyKeystroke(ScanCtrlInsert), 0xA200},
    {PcKey::Delete, GreyKeystroke(ScanDel), GreyKeystroke(ScanDel), 0x93E0, 0xA300},
    {PcKey::Home, GreyKeystroke(ScanHome), GreyKeystroke(ScanHome), 0x77E0, 0x9700},
    {PcKey::End, GreyKeystroke(ScanEnd), GreyKeystroke(ScanEnd), 0x75E0, 0x9F00},
    {PcKey::PageUp, GreyKeystroke(ScanPgUp), GreyKeystroke(ScanPgUp), 0x84E0, 0x9900},
    {PcKey::PageDown, GreyKeystroke(ScanPgDn), GreyKeystroke(ScanPgDn), 0x76E0, 0xA100},
    {PcKey::Up, GreyKeystroke(ScanUp), GreyKeystroke(ScanUp), 0x8DE0, 0x9800},
    {PcKey::Down, GreyKeystroke(ScanDown), GreyKeystroke(ScanDown), 0x91E0, 0xA000},
    {PcKey::Left, GreyKeystroke(ScanLeft), GreyKeystroke(ScanLeft), 0x73E0, 0x9B00},
    {PcKey::Right, GreyKeystroke(ScanRight), GreyKeystroke(ScanRight), 0x74E0, 0x9D00},
    // The keypad with Num Lock off: character 00h. Shift gives the digit (as
    // Num Lock on does); Alt with a digit composes a code, which we leave out.
    {PcKey::Keypad0, ScanKeystroke(ScanIns), 0x5230, ScanKeystroke(ScanCtrlInsert), 0},
    {PcKey::Keypad1, ScanKeystroke(ScanEnd), 0x4F31, 0x7500, 0},
    {PcKey::Keypad2, ScanKeystroke(ScanDown), 0x5032, 0x9100, 0},
    {PcKey::Keypad3, ScanKeystroke(ScanPgDn), 0x5133, 0x7600, 0},
    {PcKey::Keypad4, ScanKeystroke(ScanLeft), 0x4B34, 0x7300, 0},
    {PcKey::Keypad5, 0x4C00, 0x4C35, 0x8F00, 0},
    {PcKey::Keypad6, ScanKeystroke(ScanRight), 0x4D36, 0x7400, 0},
    {PcKey::Keypad7, ScanKeystroke(ScanHome), 0x4737, 0x7700, 0},
    {PcKey::Keypad8, ScanKeystroke(ScanUp), 0x4838, 0x8D00, 0},
    {PcKey::Keypad9, ScanKeystroke(ScanPgUp), 0x4939, 0x8400, 0},
    {PcKey::KeypadPeriod, ScanKeystroke(ScanDel), 0x532E, 0x9300, 0},
    {PcKey::KeypadEnter, 0xE00D, 0xE00D, 0xE00A, 0xA600},
    {PcKey::KeypadPlus, 0, 0, 0x9000, 0x4E00},
    {PcKey::KeypadMinus, 0, 0, 0x8E00, 0x4A00},
    {PcKey::KeypadMultiply, 0, 0, 0x9600, 0x3700},
    {PcKey::KeypadDivide, 0, 0, 0x9500, 0xA400},
    // Function keys: character 00h; F11 and F12 came with the enhanced keyboard.
    {PcKey::F1, ScanKeystroke(ScanF1), 0x5400, 0x5E00, 0x6800},
    {PcKey::F2, ScanKeystroke(ScanF2), 0x5500, 0x5F00, 0x6900},
    {PcKey::F3, ScanKeystroke(ScanF3), 0x5600, 0x6000, 0x6A00},
    {PcKey::F4, ScanKeystroke(ScanF4), 0x5700, 0x6100, 0x6B00},
    {PcKey::F5, ScanKeystroke(ScanF5), 0x5800, 0x6200, 0x6C00},
    {PcKey::F6, ScanKeystroke(ScanF6), 0x5900, 0x6300, 0x6D00},
    {PcKey::F7, ScanKeystroke(ScanF7), 0x5A00, 0x6400, 0x6E00},
    {PcKey::F8, ScanKeystroke(ScanF8), 0x5B00, 0x6500, 0x6F00},
    {PcKey::F9, ScanKeystroke(ScanF9), 0x5C00, 0x6600, 0x7000},
    {PcKey::F10, ScanKeystroke(ScanF10), 0x5D00, 0x6700, 0x7100},
    {PcKey::F11, ScanKeystroke(ScanF11), 0x8700, 0x8900, 0x8B00},
    {PcKey::F12, ScanKeystroke(ScanF12), 0x8800, 0x8A00, 0x8C00},
    // Digits of the main block: Ctrl gives only NUL (2) and RS (6); Alt-1 to
    // Alt-0 have scan codes of their own.
    {PcKey::Digit1, 0, 0, 0, 0x7800},
    {PcKey::Digit2, 0, 0, 0x0300, 0x7900},
    {PcKey::Digit3, 0, 0, 0, 0x7A00},
    {PcKey::Digit4, 0, 0, 0, 0x7B00},
    {PcKey::Digit5, 0, 0, 0, 0x7C00},
    {PcKey::Digit6, 0, 0, 0x071E, 0x7D00},
    {PcKey::Digit7, 0, 0, 0, 0x7E00},
    {PcKey::Digit8, 0, 0, 0, 0x7F00},
    {PcKey::Digit9, 0, 0, 0, 0x8000},
    {PcKey::Digit0, 0, 0, 0, 0x8100},
};

bool IsKeypadDigit(PcKey Key) { return (Key >= PcKey::Keypad0 && Key <= PcKey::Keypad9) || Key == PcKey::KeypadPeriod; }

}  // namespace

uint16_t UsKeystroke(uint8_t Character) {
  if (Character == FontMicro) return 0x1600 | FontMicro;  // µ, typed where a European layout has it
  for (const auto& Position : UsLayout) {
    if (Position.Plain == static_cast<char>(Character) || Position.Shifted == static_cast<char>(Character))
      return static_cast<uint16_t>(Position.Scan << 8 | Character);
  }
  return 0;
}

uint16_t BiosKeystroke(PcKey Key, KeyModifiers Modifiers) {
  if (Key >= PcKey::A && Key <= PcKey::Z) {
    // Letters by position: Alt gives character 00h, Ctrl the control code
    // 01h-1Ah, both with the letter's scan code; plain letters are text.
    int Letter = static_cast<int>(Key) - static_cast<int>(PcKey::A);
    uint16_t Scan = static_cast<uint16_t>(UsKeystroke(static_cast<uint8_t>('a' + Letter)) & 0xFF00);
    if (Modifiers.Alt) return Scan;
    if (Modifiers.Ctrl) return static_cast<uint16_t>(Scan | (Letter + 1));
    return 0;
  }
  // With Num Lock on, the keypad's digits and period are text, unless Shift
  // turns them back into cursor keys.
  if (IsKeypadDigit(Key) && Modifiers.NumLock && !Modifiers.Shift && !Modifiers.Ctrl && !Modifiers.Alt) return 0;
  for (const KeyRow& Row : KeyRows) {
    if (Row.Key != Key) continue;
    if (Modifiers.Alt) return Row.Alternate;
    if (Modifiers.Ctrl) return Row.Control;
    // Shift with Num Lock on gives the cursor keys of the keypad.
    if (Modifiers.Shift && !(IsKeypadDigit(Key) && Modifiers.NumLock)) return Row.Shifted;
    return Row.Plain;
  }
  return 0;
}

uint16_t TextKeystroke(uint8_t Character) {
  uint16_t Keystroke = UsKeystroke(Character);
  return Keystroke ? Keystroke : Character;  // a character no US key types: scan code 00h
}

int Cp437FromUnicode(char32_t Character) {
  if (Character < 0x20 || Character == 0x7F) return -1;  // control characters, not glyphs
  int Code = FontCodeOf(Character);
  return Code > 0 ? Code : -1;  // code 0 shows nothing
}

// The keyboard as the interactive hosts see it: physical keys and modifiers,
// translated into the (character, scan code) keystrokes of the PC BIOS.
// Shared by the desktop and terminal hosts, and by the script host's key
// scripts and --calc, which type as on a US keyboard.
#pragma once

#include <cstdint>

#include "platform/Host.h"

// The keys whose keystrokes do not come from text input.
// clang-format off
enum class PcKey {
  None,
  Escape, Enter, Tab, Backspace, Space,
  // The separate grey cursor and editing block.
  Insert, Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right,
  // The numeric keypad.
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // Letters and digits by position, for Ctrl and Alt combinations.
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};
// clang-format on

struct KeyModifiers {
  bool Shift = false, Ctrl = false, Alt = false, NumLock = false;
};

// The BIOS keystroke (scan code << 8 | character) for Key with Modifiers, as
// the enhanced keyboard's function 10h returns it, or 0 when the key gives
// none (printable characters without Ctrl or Alt come from text input).
uint16_t BiosKeystroke(PcKey Key, KeyModifiers Modifiers);

// The keystroke of a printable character typed on a US keyboard (scan code
// << 8 | character), or 0 when the character has no key. Code page 437 code.
uint16_t UsKeystroke(uint8_t Character);

// The keystroke for a printable code page 437 character from text input
// (its US key position's scan code, or scan code 0 for characters without a
// US key).
uint16_t TextKeystroke(uint8_t Character);

// The code page 437 code of a Unicode character, or -1. Used to type the
// desktop's or terminal's text input and --calc's settings.
int Cp437FromUnicode(char32_t Character);

// Stand-in for the BIOS keyboard services (interrupt 16h) and its buffer of
// keystrokes. A keystroke is a word: scan code << 8 | character.
#pragma once

#include <cstdint>

#include "platform/BiosKeys.h"
#include "platform/Host.h"

constexpr int KeyBufferCapacity = 15;  // the BIOS's 16-word ring at 0040:001Eh, one word kept free

// 10h: takes the next keystroke; with none in the buffer, polls the host and
// waits for input (no deadline) until one comes.
uint16_t BiosReadKey();

// 11h: whether a keystroke is waiting, without taking it. Polls the host for
// input first, and never waits.
bool BiosKeyWaiting();

// 12h: extended shift state: low byte the shift flags (bit 0 right Shift,
// bit 1 left Shift, bits 2, 3 either Ctrl, Alt, bits 4-6 Scroll, Num, Caps Lock
// on, bit 7 Insert on), high byte the keys held (bit 0 left Ctrl, 1 left Alt,
// 2 right Ctrl, 3 right Alt, 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 SysRq).
uint16_t BiosShiftState();

// 05h: puts a keystroke into the buffer; false when the buffer is full and
// the keystroke is dropped. Used by the program's shift-key watch.
bool BiosStoreKey(uint16_t Key);

// How often input has moved: a keystroke came (kept or dropped), went to the
// program, or the shift state changed. Read by BiosTicks.
uint32_t KeyboardInputSerial();

// Empties the buffer and releases every key. Called by PlatformReset.
void KeyboardReset();

// Keyboard input with a blinking cursor, and the folding of letters.
#pragma once

#include <cstdint>

// The scan code of the last keystroke GetKey took (0 for one stored by the
// shift-key watch). Read by the menu, the window and the help viewer.
extern uint8_t LastScanCode;

// WaitForKey's cursor is on the screen.
extern bool CursorShown;

// The line editor's insert mode: a block cursor when true, an underline when
// false. Toggled by Ins in the calculator window.
extern bool InsertMode;

// The low word of the tick count as last read by WaitForKey, which stores it
// on every pass. The error tone times itself from it.
extern uint16_t LastTick;

// Takes the next keystroke (waiting for one), sets LastScanCode and returns
// the character with e v s w a b c in upper case, K N P in lower case and u U
// as µ.
uint8_t GetKey();

// Returns when a keystroke is waiting, leaving it in the buffer; meanwhile
// blinks a cursor on (Column, Row) and keeps the clock current. On row 32 a
// held right Shift, right Ctrl, right Alt, lock key or SysRq becomes the
// keystroke 1Fh.
void WaitForKey(uint8_t Column, uint8_t Row);

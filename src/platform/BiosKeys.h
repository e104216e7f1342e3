// The BIOS keyboard's vocabulary: the bits of the extended shift state that
// function 12h reports, the scan codes the program acts on, and the
// keystroke words (scan code << 8 | character) that more than one part
// names. Used by the program, the key table, the script's key names and the
// interactive hosts.
#pragma once

#include <cstdint>

// Extended shift state, low byte: the shift flags.
constexpr uint16_t ShiftRightShift = 0x0001, ShiftLeftShift = 0x0002, ShiftCtrl = 0x0004, ShiftAlt = 0x0008;
constexpr uint16_t ShiftScrollLockOn = 0x0010, ShiftNumLockOn = 0x0020, ShiftCapsLockOn = 0x0040,
                   ShiftInsertOn = 0x0080;
// High byte: the keys held.
constexpr uint16_t HeldLeftCtrl = 0x0100, HeldLeftAlt = 0x0200, HeldRightCtrl = 0x0400, HeldRightAlt = 0x0800;
constexpr uint16_t HeldScrollLock = 0x1000, HeldNumLock = 0x2000, HeldCapsLock = 0x4000, HeldSysRq = 0x8000;

// Scan codes (the high byte of a keystroke) of the keys the program acts on.
constexpr uint8_t ScanF1 = 0x3B, ScanF9 = 0x43, ScanF10 = 0x44, ScanF11 = 0x85, ScanF12 = 0x86;
constexpr uint8_t ScanAltX = 0x2D;  // X, which with Alt gives character 00h
constexpr uint8_t ScanHome = 0x47, ScanUp = 0x48, ScanPgUp = 0x49, ScanLeft = 0x4B, ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F, ScanDown = 0x50, ScanPgDn = 0x51, ScanIns = 0x52, ScanDel = 0x53;
constexpr uint8_t ScanCtrlInsert = 0x92;  // Ctrl-Insert, the grey key or the keypad's 0
// The other function keys, for the key tables.
constexpr uint8_t ScanF2 = 0x3C, ScanF3 = 0x3D, ScanF4 = 0x3E, ScanF5 = 0x3F, ScanF6 = 0x40, ScanF7 = 0x41,
                  ScanF8 = 0x42;

// The keystroke of a key of the separate grey block (character E0h, which
// tells it from the keypad), and of a key that gives character 00h (the
// function keys, the keypad with Num Lock off).
constexpr uint16_t GreyKeystroke(uint8_t Scan) { return static_cast<uint16_t>(Scan << 8 | 0xE0); }
constexpr uint16_t ScanKeystroke(uint8_t Scan) { return static_cast<uint16_t>(Scan << 8); }

// Keystrokes of the keys whose words several parts name.
constexpr uint16_t KeystrokeEscape = 0x011B, KeystrokeBackspace = 0x0E08, KeystrokeTab = 0x0F09;
constexpr uint16_t KeystrokeEnter = 0x1C0D, KeystrokeSpace = 0x3920, KeystrokeCtrlC = 0x2E03;

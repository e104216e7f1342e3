// The key-script syntax of the script host: characters as typed on a US
// keyboard, named keys in angle brackets, held keys and pauses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
  enum Kind { Press, Hold, Wait, Fault } Type;
  uint16_t Key = 0;    // Press: scan code << 8 | character
  uint16_t Shift = 0;  // Hold: the extended shift state while held
  uint32_t Ticks = 0;  // Wait: ticks with no key
  int FaultCode = 0;   // Fault: 200, 205 or 207, raised by a real fault of the arithmetic (a test aid)
};

// Parses a key script (UTF-8). On a malformed token returns false and sets
// Error to a message naming it.
bool ParseKeyScript(const std::string& Script, std::vector<ScriptEvent>* Events, std::string* Error);

// The keystroke of a printable character typed on a US keyboard (scan code
// << 8 | character), or 0 when the character has no key. Code page 437 code.
uint16_t UsKeystroke(uint8_t Character);

// The keyboard as a terminal reports it: the bytes it sends for keys, decoded
// into the PC's keys and modifiers or typed text, and the BIOS keystrokes
// these become. Used by the terminal host; knows nothing of the terminal
// device itself, so it can be tested byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/KeyTable.h"

// One key press decoded from the terminal's bytes.
struct TerminalKey {
  PcKey Key = PcKey::None;  // the key pressed, or None for typed text
  KeyModifiers Modifiers;   // the modifiers reported with it
  char32_t Text = 0;        // typed text when Key is None: one Unicode character
  int Wheel = 0;            // or a notch of the mouse wheel: -1 up, 1 down (Key None, no Text)
};

// How long the rest of an escape sequence may take to follow its ESC before
// the ESC counts as the Escape key by itself. Used by the terminal host.
constexpr int EscapeTimeoutMs = 50;

// The kitty keyboard protocol's enhancement flags the terminal host asks for:
// unambiguous escape codes (1), press/repeat/release events (2), every key
// as an escape code, modifier keys included (8), and the text a key types
// (16). Terminals without the protocol ignore the request.
constexpr int KittyKeyboardFlags = 1 | 2 | 8 | 16;

// The longest control sequence read as a key's: parameter and intermediate
// bytes after CSI. Longer ones are noise, passed over through their final
// byte.
constexpr size_t LongestSequence = 64;

// The most bytes a decoder holds between reads: ESC ESC [, a sequence's
// longest parameters and the "$" of a mode report whose "y" is still to come.
// Checked by the tests and the fuzz target.
constexpr size_t MostHeldBytes = 3 + LongestSequence + 1;

// Turns the terminal's byte stream into keys. Understands plain text in
// UTF-8, Ctrl characters, Alt as an ESC prefix, the xterm, VT220, rxvt and
// Linux console sequences for the cursor, editing, keypad and function keys
// with their modifiers, xterm's modifyOtherKeys form and the kitty keyboard
// protocol (whose key releases give the extended shift state). Ctrl-F
// followed by 1-9, 0, - or = gives F1-F12, for terminals that keep function
// keys for themselves. Passes over the terminal's strings (OSC, DCS, APC,
// PM and SOS, up to BEL or ST: replies and reports, never keys) and control
// sequences too long to be a key's, whatever reads they come in. Mouse
// reports (SGR and the older X10 form) give the wheel's notches; the
// terminal's other reports are kept apart for the host. Owned by the
// terminal host.
class TerminalDecoder {
 public:
  // Takes bytes read from the terminal and appends the keys they complete to
  // Keys. Bytes that may begin a longer sequence are held for the next call.
  void Feed(const char* Bytes, size_t Length, std::vector<TerminalKey>* Keys);

  // Whether bytes are held that an escape sequence may still complete, or a
  // string or long sequence is being passed over; the host then calls
  // TimeOut once EscapeTimeoutMs have passed without more.
  bool Waiting() const { return !Held.empty() || Passing != PassOver::Nothing; }

  // No more bytes came in time: a held ESC is the Escape key by itself (an
  // ESC and a string's introducer, Alt with that key), and the bytes after
  // it are read again as keys of their own; a string or long sequence being
  // passed over has ended.
  void TimeOut(std::vector<TerminalKey>* Keys);

  // How many bytes are held for the next call (at most MostHeldBytes). Used
  // by the tests and the fuzz target.
  size_t HeldBytes() const { return Held.size(); }

  // The extended shift state (as BIOS function 12h reports it) from the
  // kitty protocol's press and release reports of the modifier and lock
  // keys; 0 from a terminal that reports none.
  uint16_t ShiftState() const { return Shift; }

  // Whether the bytes held begin a report of the terminal (CSI ?, which no
  // key sends), whose rest may take longer than a key's. Used by the
  // terminal host while it awaits the answers to its questions.
  bool HoldsReport() const { return Held.compare(0, 3, "\x1b[?") == 0; }

  // The terminal's reports that came since the last call (CSI ? ... forms:
  // the modes' DECRPM, the device attributes), as they came; the keys leave
  // them out. Used by the terminal host for the answers to its questions.
  std::string TakeReports() {
    std::string Taken;
    Taken.swap(Reports);
    return Taken;
  }

 private:
  // Decodes what it can from the start of Held; with Flush, a sequence that
  // is incomplete is resolved as the timeout resolves it.
  void Decode(bool Flush, std::vector<TerminalKey>* Keys);
  // Decodes one key from Held starting at At; returns the bytes used, or 0
  // when more bytes are needed (with Flush, a string's introducer by itself
  // needs none).
  size_t DecodeOne(size_t At, bool Flush, std::vector<TerminalKey>* Keys);
  size_t DecodeEscape(size_t At, bool Flush, std::vector<TerminalKey>* Keys);
  size_t DecodeCsi(size_t At, bool Alt, std::vector<TerminalKey>* Keys);
  size_t DecodeSs3(size_t At, bool Alt, std::vector<TerminalKey>* Keys);
  // A control sequence of the private form (its parameters Text begin with
  // one of < = > ?, its final byte at End): a mouse report, or one of the
  // terminal's reports, kept apart.
  size_t DecodePrivate(size_t At, size_t End, const std::string& Text, std::vector<TerminalKey>* Keys);
  // A kitty or modifyOtherKeys report of key Code (a Unicode code point or
  // one of kitty's private-use codes), with Alt added when an ESC came first.
  void KeyReport(uint32_t Code, uint32_t Shifted, int Modifiers, bool Alt, int Event, char32_t Text,
                 std::vector<TerminalKey>* Keys);
  // A modifier or lock key went down or up: the shift state's bit, and the
  // either-Ctrl and either-Alt flags that follow from the keys held.
  void NoteModifier(uint16_t Bit, bool Down);
  // Hands a decoded key on, applying the Ctrl-F prefix.
  void Emit(TerminalKey Key, std::vector<TerminalKey>* Keys);
  // A mouse report of Button (its bits as xterm sends them): a notch of the
  // wheel is kept, anything else dropped.
  void MouseReport(int Button, std::vector<TerminalKey>* Keys);

  // Passes over the bytes of Held from At that belong to the string or long
  // sequence under way; returns where decoding goes on. It ends at its
  // closing byte (taken) or at one that cannot be in it (left); an ESC that
  // may begin ST is left held, unless Flush.
  size_t PassFrom(size_t At, bool Flush);

  // What is being passed over across reads.
  enum class PassOver {
    Nothing,
    String,    // OSC, DCS, APC, PM or SOS: up to BEL or ST
    Sequence,  // a control sequence longer than LongestSequence: through its final byte
  };

  std::string Held;                      // bytes of a sequence not yet complete
  PassOver Passing = PassOver::Nothing;  // a string or long sequence under way
  bool FunctionPrefix = false;           // Ctrl-F was pressed: the next digit is a function key
  uint16_t Shift = 0;                    // extended shift state from kitty reports
  std::string Reports;                   // the terminal's reports not yet taken
};

// The BIOS keystroke (scan code << 8 | character) that a decoded key gives,
// through the key table shared with the desktop host; 0 for a key that gives
// none. Used by the terminal host.
uint16_t TerminalKeystroke(const TerminalKey& Key);

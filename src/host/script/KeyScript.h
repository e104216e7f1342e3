// The key-script syntax of the script host: characters as typed on a US
// keyboard, named keys in angle brackets, held keys and pauses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/common/Options.h"  // the most a key script may hold

struct ScriptEvent {
  enum Kind { Press, Hold, Wait, Fault } Type;
  uint16_t Key = 0;    // Press: scan code << 8 | character
  uint16_t Shift = 0;  // Hold: the extended shift state while held
  uint32_t Ticks = 0;  // Wait: ticks with no key
  int FaultCode = 0;   // Fault: 200, 205 or 207, raised by a real fault of the arithmetic (a test aid)
};

// A key script (UTF-8) read and parsed a piece at a time, as the program
// takes its keys: memory does not grow with its length.
class KeyScriptReader {
 public:
  // The script given as text (--keys).
  explicit KeyScriptReader(std::string Text = "");
  ~KeyScriptReader();
  KeyScriptReader(const KeyScriptReader&) = delete;
  KeyScriptReader& operator=(const KeyScriptReader&) = delete;

  // Reads the script from the file at Path instead (--keys-file), from its
  // start; false with Error set when it cannot be opened (a directory, a file
  // that cannot be read).
  bool Open(const std::string& Path, std::string* Error);

  // Whether the script can be read a second time from its start: a text or
  // a regular file, not a pipe or a device.
  bool Rereadable() const;

  // Goes back to the start of a rereadable script, for the run after the
  // check; false with Error set when the file cannot be wound back.
  bool Rewind(std::string* Error);

  // The next event of the script: Got (Event set), End, or Malformed with
  // Error set to a message naming the token.
  enum Result { Got, End, Malformed };
  Result Next(ScriptEvent* Event, std::string* Error);

  // Reads the file at most Bytes (1 to 64 KiB, the default) at a time, so
  // that the fuzz target and the tests can cut it anywhere; the events and
  // messages are the same for every size.
  void ReadInPiecesOf(size_t Bytes);

 private:
  static constexpr size_t MostPieceBytes = 1 << 16;
  // The longest key name held whole: far past the longest there is, and
  // past what a message shows of one. A longer one is only counted to its '>'.
  static constexpr size_t KeyNameHeldBytes = 256;

  // The '>' that closes the key name whose '<' is at At, within the longest
  // name held: its place, or npos when it is not read yet or there is none
  // (Long set: the name runs on past what the reader holds).
  size_t KeyNameClose(bool* Long) const;
  // The rest of a key name that is longer than any the reader holds, from
  // the '<' at At: the message for it, unknown or unclosed, with Where its place.
  Result LongKeyName(const std::string& Where, std::string* Error);

  // Reads the next piece of the file after what is left unread; false at
  // its end (or without a file), or when reading failed or went past the
  // key-script limit (ReadError set).
  bool Fill();

  int File = -1;
  std::string Named;      // the file as messages name it
  std::string ReadError;  // why the file could not be read on
  std::string Pending;    // the unread rest of the text, or of the piece read last
  size_t At = 0;          // the next character of Pending
  size_t Consumed = 0;    // characters of the script before Pending
  size_t PieceBytes = MostPieceBytes;
};

// Reads Reader to its end: true when every token is well formed, with the
// ticks of all its waits in WaitTicks; else false with Error set. Called by
// CreateScriptHost before the run, which then rewinds the reader.
bool CheckKeyScript(KeyScriptReader& Reader, uint64_t* WaitTicks, std::string* Error);

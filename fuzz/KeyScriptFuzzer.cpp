// Fuzzes the key-script reader with any bytes as a script.
//
// An input is one byte that picks the size of the pieces a file is read in
// (0..199: 1 to 200 bytes; 200 and up: 1 KiB, 2 KiB ... 64 KiB), then the script.
//
// For each input:
//   - the script given as text (--keys) and the same script read from a file in
//     pieces of that size (--keys-file) give the same events and end the same way,
//     with the same message;
//   - the check before the run (CheckKeyScript) agrees: it accepts exactly the
//     scripts that end without a message, gives that message for the others and
//     counts the ticks of every wait; a file checked, then wound back, reads the
//     same events again, as the script host reads it;
//   - every event is one the program can take: a press has a keystroke, a hold
//     a key, a wait at most a day of ticks, a fault one of the three codes;
//   - a message is printable (escaped) and short, and the place it names holds
//     what it names: the '<' of a key name, the character no key types, the NUL.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/script/KeyScript.h"
#include "platform/Host.h"

namespace {

// What a reader gave: its events in a text of their own, how it ended, its
// message, and the ticks of its waits.
struct Reading {
  std::string Events, Message;
  bool Ended = false;  // End rather than Malformed
  uint64_t WaitTicks = 0;
};

[[noreturn]] void Fail(const char* What, const std::string& Script, const std::string& Detail) {
  std::fprintf(stderr, "key-script fuzzer: %s\n  detail: %s\n  script (%zu bytes): ", What, Detail.c_str(),
               Script.size());
  for (unsigned char Byte : Script.substr(0, 200))
    std::fprintf(stderr, Byte >= 0x20 && Byte < 0x7F ? "%c" : "\\x%02X", Byte);
  std::fprintf(stderr, "\n");
  std::abort();
}

void CheckEvent(const ScriptEvent& Event, const std::string& Script) {
  bool Fine = false;
  switch (Event.Type) {
    case ScriptEvent::Press:
      Fine = Event.Key != 0;
      break;
    case ScriptEvent::Hold:
      Fine = Event.Shift != 0;
      break;
    case ScriptEvent::Wait:
      Fine = Event.Ticks <= TicksPerDay;
      break;
    case ScriptEvent::Fault:
      Fine = Event.FaultCode == 200 || Event.FaultCode == 205 || Event.FaultCode == 207;
      break;
  }
  if (!Fine) Fail("an event the program cannot take", Script, std::to_string(Event.Type));
}

Reading ReadAll(KeyScriptReader& Reader, const std::string& Script) {
  Reading Read;
  ScriptEvent Event;
  KeyScriptReader::Result Result;
  while ((Result = Reader.Next(&Event, &Read.Message)) == KeyScriptReader::Got) {
    CheckEvent(Event, Script);
    Read.Events += std::to_string(Event.Type) + ":" + std::to_string(Event.Key) + ":" + std::to_string(Event.Shift) +
                   ":" + std::to_string(Event.Ticks) + ":" + std::to_string(Event.FaultCode) + " ";
    if (Event.Type == ScriptEvent::Wait) Read.WaitTicks += Event.Ticks;
  }
  Read.Ended = Result == KeyScriptReader::End;
  if (Read.Ended && !Read.Message.empty()) Fail("a message at a clean end", Script, Read.Message);
  if (!Read.Ended && Read.Message.empty()) Fail("a malformed script without a message", Script, "");
  return Read;
}

void Same(const Reading& Text, const Reading& Other, const char* How, const std::string& Script) {
  if (Other.Events != Text.Events) Fail(How, Script, "events differ");
  if (Other.Ended != Text.Ended || Other.Message != Text.Message)
    Fail(How, Script, "'" + Text.Message + "' against '" + Other.Message + "'");
}

// The message's own checks: printable, short, and true to the place it names.
void CheckMessage(const std::string& Message, const std::string& Script) {
  if (Message.size() > 300) Fail("a message too long", Script, Message);
  for (unsigned char Byte : Message)
    if (Byte < 0x20 || Byte == 0x7F) Fail("a control character sent raw in a message", Script, Message);
  size_t At = Message.rfind(" at position ");  // the last: a key name may spell one out
  if (At == std::string::npos) return;
  unsigned long Position = std::strtoul(Message.c_str() + At + 13, nullptr, 10);
  if (Position < 1 || Position > Script.size()) Fail("a position outside the script", Script, Message);
  unsigned char There = static_cast<unsigned char>(Script[Position - 1]);
  bool Fine = true;
  if (Message.rfind("unknown key <", 0) == 0 || Message.rfind("key name <", 0) == 0) Fine = There == '<';
  if (Message.rfind("a NUL byte", 0) == 0) Fine = There == 0;
  if (Message.rfind("no key types '", 0) == 0) Fine = There != 0 && There != '<' && There != '\n' && There != '\r';
  if (!Fine) Fail("the place named does not hold what the message names", Script, Message);
}

// The file the script is read from: one for the whole run, rewritten for each input.
int ScriptFile() {
  static int File = memfd_create("key-script", MFD_CLOEXEC);
  if (File < 0) {
    std::perror("key-script fuzzer: memfd_create");
    std::abort();
  }
  return File;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  size_t Piece = Data[0] < 200 ? 1 + Data[0] : size_t(1024) << std::min(Data[0] - 200, 6);
  const std::string Script(reinterpret_cast<const char*>(Data + 1), Size - 1);

  KeyScriptReader Text(Script);
  const Reading FromText = ReadAll(Text, Script);
  if (!FromText.Ended) CheckMessage(FromText.Message, Script);

  int File = ScriptFile();
  if (ftruncate(File, 0) != 0 || pwrite(File, Script.data(), Script.size(), 0) != static_cast<ssize_t>(Script.size()))
    Fail("cannot write the script file", Script, "");
  const std::string Path = "/proc/self/fd/" + std::to_string(File);
  KeyScriptReader FromFile;
  std::string Error;
  if (!FromFile.Open(Path, &Error)) Fail("cannot open the script file", Script, Error);
  FromFile.ReadInPiecesOf(Piece);
  Same(FromText, ReadAll(FromFile, Script), "text and file read in pieces disagree", Script);

  // As the script host does it: the check, then the run from the start again.
  KeyScriptReader Checked;
  if (!Checked.Open(Path, &Error)) Fail("cannot open the script file", Script, Error);
  Checked.ReadInPiecesOf(Piece);
  uint64_t WaitTicks = 0;
  bool Accepted = CheckKeyScript(Checked, &WaitTicks, &Error);
  if (Accepted != FromText.Ended) Fail("the check and the reading disagree", Script, Error);
  if (!Accepted && Error != FromText.Message) Fail("the check gives another message", Script, Error);
  if (Accepted && WaitTicks != FromText.WaitTicks) Fail("the check counts other ticks", Script, "");
  if (!Checked.Rewind(&Error)) Fail("the file does not wind back", Script, Error);
  Same(FromText, ReadAll(Checked, Script), "a file wound back reads otherwise", Script);
  return 0;
}

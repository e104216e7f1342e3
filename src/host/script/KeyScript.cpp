#include "host/script/KeyScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/Excerpt.h"
#include "host/common/KeyTable.h"
#include "platform/Host.h"

namespace {

struct NamedKey {
  const char* Name;
  uint16_t Key;
};
const NamedKey NamedKeys[] = {
    {"enter", KeystrokeEnter},
    {"esc", KeystrokeEscape},
    {"tab", KeystrokeTab},
    {"backspace", KeystrokeBackspace},
    {"space", KeystrokeSpace},
    // The separate grey keys of the enhanced keyboard: character E0h.
    {"ins", GreyKeystroke(ScanIns)},
    {"del", GreyKeystroke(ScanDel)},
    {"home", GreyKeystroke(ScanHome)},
    {"end", GreyKeystroke(ScanEnd)},
    {"pgup", GreyKeystroke(ScanPgUp)},
    {"pgdn", GreyKeystroke(ScanPgDn)},
    {"up", GreyKeystroke(ScanUp)},
    {"down", GreyKeystroke(ScanDown)},
    {"left", GreyKeystroke(ScanLeft)},
    {"right", GreyKeystroke(ScanRight)},
    {"ctrl-ins", GreyKeystroke(ScanCtrlInsert)},
    {"ctrl-kp-ins", ScanKeystroke(ScanCtrlInsert)},
    // The keypad's keys with Num Lock off: character 00h.
    {"kp-ins", ScanKeystroke(ScanIns)},
    {"kp-del", ScanKeystroke(ScanDel)},
    {"kp-home", ScanKeystroke(ScanHome)},
    {"kp-end", ScanKeystroke(ScanEnd)},
    {"kp-pgup", ScanKeystroke(ScanPgUp)},
    {"kp-pgdn", ScanKeystroke(ScanPgDn)},
    {"kp-up", ScanKeystroke(ScanUp)},
    {"kp-down", ScanKeystroke(ScanDown)},
    {"kp-left", ScanKeystroke(ScanLeft)},
    {"kp-right", ScanKeystroke(ScanRight)},
    {"kp-enter", 0xE00D},
    {"f1", ScanKeystroke(ScanF1)},
    {"f2", ScanKeystroke(ScanF2)},
    {"f3", ScanKeystroke(ScanF3)},
    {"f4", ScanKeystroke(ScanF4)},
    {"f5", ScanKeystroke(ScanF5)},
    {"f6", ScanKeystroke(ScanF6)},
    {"f7", ScanKeystroke(ScanF7)},
    {"f8", ScanKeystroke(ScanF8)},
    {"f9", ScanKeystroke(ScanF9)},
    {"f10", ScanKeystroke(ScanF10)},
    {"f11", ScanKeystroke(ScanF11)},
    {"f12", ScanKeystroke(ScanF12)},
};

struct HeldKey {
  const char* Name;
  uint16_t Shift;  // high byte: keys held; low byte: shift flags
};
const HeldKey HeldKeys[] = {
    {"rshift", ShiftRightShift},          {"lshift", ShiftLeftShift},
    {"rctrl", HeldRightCtrl | ShiftCtrl}, {"lctrl", HeldLeftCtrl | ShiftCtrl},
    {"ralt", HeldRightAlt | ShiftAlt},    {"lalt", HeldLeftAlt | ShiftAlt},
    {"scrolllock", HeldScrollLock},       {"numlock", HeldNumLock},
    {"capslock", HeldCapsLock},           {"sysrq", HeldSysRq},
};

uint8_t ScanOfLetter(char Letter) { return static_cast<uint8_t>(UsKeystroke(static_cast<uint8_t>(Letter)) >> 8); }

std::string Lower(const std::string& Text) {
  std::string Result = Text;
  for (char& Character : Result) Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
  return Result;
}

// The longest pause one <Wait N> may ask for: a day of ticks, as the BIOS
// count runs from midnight to midnight.
constexpr uint32_t LongestWaitTicks = TicksPerDay;

std::string WaitTooLong(const std::string& Token) {
  // Appended piece by piece: GCC 12 misreads a text put before a string at -O2.
  std::string Message(1, '<');
  Message += Excerpt(Token);
  Message += "> waits too long: at most " + std::to_string(LongestWaitTicks) + " ticks (a day) a <Wait N>";
  return Message;
}

// Reads the key name between < and >. False for an unknown name; Problem is
// then set where the name is known but its number is not allowed.
bool ParseToken(const std::string& Token, ScriptEvent* Event, std::string* Problem) {
  std::string Name = Lower(Token);
  for (const auto& Named : NamedKeys)
    if (Name == Named.Name) {
      *Event = {ScriptEvent::Press, Named.Key};
      return true;
    }
  for (const auto& Held : HeldKeys)
    if (Name == Held.Name) {
      *Event = {ScriptEvent::Hold};
      Event->Shift = Held.Shift;
      return true;
    }
  if ((Name.rfind("alt-", 0) == 0 || Name.rfind("ctrl-", 0) == 0) && Name.size() == Name.find('-') + 2) {
    char Letter = Name.back();
    if (Letter < 'a' || Letter > 'z') return false;
    uint8_t Scan = ScanOfLetter(Letter);
    bool Alt = Name[0] == 'a';
    *Event = {ScriptEvent::Press, static_cast<uint16_t>(Scan << 8 | (Alt ? 0 : Letter - 'a' + 1))};
    return true;
  }
  // Decimal digits only, read by their value whatever zeros lead; a number
  // of more than nine digits after them is too large for every use and reads
  // as UINT32_MAX.
  auto Number = [](const std::string& Digits, uint32_t* Value) {
    if (Digits.empty() || Digits.find_first_not_of("0123456789") != std::string::npos) return false;
    size_t First = std::min(Digits.find_first_not_of('0'), Digits.size() - 1);
    *Value = Digits.size() - First > 9 ? UINT32_MAX
                                       : static_cast<uint32_t>(std::strtoul(Digits.c_str() + First, nullptr, 10));
    return true;
  };
  uint32_t Value;
  if (Name.rfind("wait ", 0) == 0 && Number(Name.substr(5), &Value)) {
    if (Value > LongestWaitTicks) {
      *Problem = WaitTooLong(Token);
      return false;
    }
    *Event = {ScriptEvent::Wait};
    Event->Ticks = Value;
    return true;
  }
  if (Name.rfind("fault-", 0) == 0 && Number(Name.substr(6), &Value) &&
      (Value == 200 || Value == 205 || Value == 207)) {
    *Event = {ScriptEvent::Fault};
    Event->FaultCode = static_cast<int>(Value);
    return true;
  }
  return false;
}

// Opens the key script in Path for reading: its descriptor, or -1 with a
// message in Error for a directory or a file that cannot be read. The reader
// stops at the limit whatever the file is (a pipe, a device that never ends).
int OpenKeyFile(const std::string& Path, std::string* Error) {
  std::string Named = "key file '" + Excerpt(Path) + "'";
  int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (File < 0) {
    *Error = "cannot read " + Named + ": " + std::strerror(errno);
    return -1;
  }
  struct stat Info;
  if (fstat(File, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    close(File);
    *Error = "cannot read " + Named + ": it is a directory";
    return -1;
  }
  return File;
}

}  // namespace

KeyScriptReader::KeyScriptReader(std::string Text) : Pending(std::move(Text)) {}

KeyScriptReader::~KeyScriptReader() {
  if (File >= 0) close(File);
}

bool KeyScriptReader::Open(const std::string& Path, std::string* Error) {
  Named = "key file '" + Excerpt(Path) + "'";
  File = OpenKeyFile(Path, Error);
  return File >= 0;
}

void KeyScriptReader::ReadInPiecesOf(size_t Bytes) { PieceBytes = std::clamp<size_t>(Bytes, 1, MostPieceBytes); }

bool KeyScriptReader::Fill() {
  if (File < 0 || !ReadError.empty()) return false;
  // What is read goes; the piece being read stays at the front.
  Pending.erase(0, At);
  Consumed += At;
  At = 0;
  char Piece[MostPieceBytes];
  ssize_t Got;
  do Got = read(File, Piece, PieceBytes);
  while (Got < 0 && errno == EINTR);
  if (Got < 0) ReadError = "cannot read " + Named + ": " + std::strerror(errno);
  if (Got <= 0) return false;
  if (Consumed + Pending.size() + static_cast<size_t>(Got) > KeyScriptLimitBytes) {
    ReadError = Named + " holds more than " MERIDOX_KEY_SCRIPT_LIMIT_TEXT ", the most a key script may";
    return false;
  }
  Pending.append(Piece, static_cast<size_t>(Got));
  return true;
}

bool KeyScriptReader::Rereadable() const {
  struct stat Info;
  return File < 0 || (fstat(File, &Info) == 0 && S_ISREG(Info.st_mode));
}

bool KeyScriptReader::Rewind(std::string* Error) {
  if (File >= 0) {
    if (lseek(File, 0, SEEK_SET) != 0) {
      *Error = "cannot read " + Named + " again: " + std::strerror(errno);
      return false;
    }
    Pending.clear();
  }
  At = 0;
  Consumed = 0;
  ReadError.clear();
  return true;
}

KeyScriptReader::Result KeyScriptReader::Next(ScriptEvent* Event, std::string* Error) {
  for (;;) {
    if (!ReadError.empty() || (At >= Pending.size() && !Fill())) break;
    // A key name, << or a character of several bytes may run on into the
    // part not read yet: read on before taking it, unless the script ends.
    auto Whole = [&](bool Complete) { return Complete || (!Fill() && ReadError.empty()); };
    unsigned char Character = static_cast<unsigned char>(Pending[At]);
    // Where the token starts, for a message (Fill keeps Consumed + At).
    auto Where = [&] { return " at position " + std::to_string(Consumed + At + 1); };
    if (Character == '\n' || Character == '\r') {
      // Line ends type nothing: the whole run of them at once.
      const char* Text = Pending.data();
      const size_t Size = Pending.size();
      while (At < Size && (Text[At] == '\n' || Text[At] == '\r')) ++At;
      continue;
    }
    if (Character == '<') {
      if (!Whole(At + 1 < Pending.size())) continue;
      if (At + 1 < Pending.size() && Pending[At + 1] == '<') {
        *Event = {ScriptEvent::Press, UsKeystroke('<')};
        At += 2;
        return Got;
      }
      bool Long = false;
      size_t Close = KeyNameClose(&Long);
      if (Long) return LongKeyName(Where(), Error);
      if (!Whole(Close != std::string::npos)) continue;
      std::string Token = Pending.substr(At + 1, Close == std::string::npos ? std::string::npos : Close - At - 1);
      std::string Problem;
      *Event = {ScriptEvent::Press};
      if (Close == std::string::npos) {
        *Error = "key name <" + Excerpt(Token) + Where() + " has no closing '>'";
        return Malformed;
      }
      if (!ParseToken(Token, Event, &Problem)) {
        *Error = Problem.empty() ? "unknown key <" + Excerpt(Token) + ">" + Where() : Problem;
        return Malformed;
      }
      At = Close + 1;
      return Got;
    }
    int32_t Decoded = 0;
    if (Character >= 0x80 && !Whole(At + 4 <= Pending.size())) continue;
    if (Character >= 0x80 && Utf8Decode(Pending.data(), Pending.size(), At, &Decoded) == 2 && Decoded == 0xB5) {
      *Event = {ScriptEvent::Press, UsKeystroke(FontMicro)};  // µ, the one character beyond ASCII with a key
      At += 2;
      return Got;
    }
    uint16_t Key = Character < 0x80 ? UsKeystroke(Character) : 0;
    if (Key == 0) {
      std::string Place = Where() + " of the key script";
      *Error = Character == 0 ? "a NUL byte" + Place : "no key types '" + ShownCharacter(Pending, At) + "'" + Place;
      return Malformed;
    }
    *Event = {ScriptEvent::Press, Key};
    ++At;
    return Got;
  }
  if (ReadError.empty()) return End;
  *Error = ReadError;
  return Malformed;
}

size_t KeyScriptReader::KeyNameClose(bool* Long) const {
  size_t Limit = std::min(Pending.size(), At + 2 + KeyNameHeldBytes);  // '<', the longest name held, '>'
  auto Found = std::find(Pending.begin() + static_cast<std::ptrdiff_t>(At),
                         Pending.begin() + static_cast<std::ptrdiff_t>(Limit), '>');
  size_t Close = static_cast<size_t>(Found - Pending.begin());
  *Long = Close == Limit && Limit == At + 2 + KeyNameHeldBytes;
  return Close == Limit ? std::string::npos : Close;
}

KeyScriptReader::Result KeyScriptReader::LongKeyName(const std::string& Where, std::string* Error) {
  // Its start is kept for the message, the rest only counted: memory does
  // not grow with a '<' that a file never closes.
  std::string Start = Pending.substr(At + 1, KeyNameHeldBytes);
  size_t Length = 0;
  for (++At;;) {
    size_t Close = Pending.find('>', At);
    if (Close != std::string::npos) {
      Length += Close - At;
      At = Close + 1;
      *Error = "unknown key <" + Excerpt(Start, ExcerptCharacters, Length) + ">" + Where;
      return Malformed;
    }
    Length += Pending.size() - At;
    At = Pending.size();
    if (!Fill()) break;
  }
  *Error = !ReadError.empty()
               ? ReadError
               : "key name <" + Excerpt(Start, ExcerptCharacters, Length) + Where + " has no closing '>'";
  return Malformed;
}

bool CheckKeyScript(KeyScriptReader& Reader, uint64_t* WaitTicks, std::string* Error) {
  ScriptEvent Event;
  KeyScriptReader::Result Result;
  *WaitTicks = 0;
  while ((Result = Reader.Next(&Event, Error)) == KeyScriptReader::Got)
    if (Event.Type == ScriptEvent::Wait) *WaitTicks += Event.Ticks;
  return Result == KeyScriptReader::End;
}

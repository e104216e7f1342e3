/*
 * Parses a key script into ScriptEvents in one pass from left to right. ParseKeyScript looks up
 * plain characters with UsKeystroke and hands the text between < and > to ParseToken, which tries
 * the fixed names, the held keys, the Alt and Ctrl letters, waits and faults in that order. The
 * first error ends the parse, and the events before it stay in the caller's vector.
 */
#include "host/common/KeyNames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/common/Excerpt.h"
#include "platform/Host.h"

namespace {

// Scan codes of the US keyboard's main block, by the unshifted and shifted
// character each key types.
struct KeyPosition {
  uint8_t Scan;
  char Plain, Shifted;
};
// No entry has scan code 0, which leaves 0 free to mean "no key" in ScanOfLetter and UsKeystroke.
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

struct NamedKey {
  const char* Name;
  uint16_t Key;
};
// Names must be in lower case here and in HeldKeys: ParseToken lowers the token before it
// compares, so a capital would never match.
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
// Ctrl and Alt set the bit of their own side and the flag both sides share.
const HeldKey HeldKeys[] = {
    {"rshift", ShiftRightShift},          {"lshift", ShiftLeftShift},
    {"rctrl", HeldRightCtrl | ShiftCtrl}, {"lctrl", HeldLeftCtrl | ShiftCtrl},
    {"ralt", HeldRightAlt | ShiftAlt},    {"lalt", HeldLeftAlt | ShiftAlt},
    {"scrolllock", HeldScrollLock},       {"numlock", HeldNumLock},
    {"capslock", HeldCapsLock},           {"sysrq", HeldSysRq},
};

// Compares the unshifted column alone, so the letter must be lower case: 'a' gives 0x1E, 'A' gives
// 0.
uint8_t ScanOfLetter(char Letter) {
  for (const auto& Position : UsLayout)
    if (Position.Plain == Letter) return Position.Scan;
  return 0;
}

std::string Lower(const std::string& Text) {
  std::string Result = Text;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes from 0x80 up can be as plain char.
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
  // The size test asks for exactly one character after the hyphen: "ctrl-c" is 6 long and its
  // hyphen is at 4.
  if ((Name.rfind("alt-", 0) == 0 || Name.rfind("ctrl-", 0) == 0) && Name.size() == Name.find('-') + 2) {
    char Letter = Name.back();
    if (Letter < 'a' || Letter > 'z') return false;
    uint8_t Scan = ScanOfLetter(Letter);
    // Alt leaves the character byte 0, while Ctrl puts the letter's place in the alphabet there:
    // "alt-c" is 0x2E00 and "ctrl-c" is 0x2E03.
    bool Alt = Name[0] == 'a';
    *Event = {ScriptEvent::Press, static_cast<uint16_t>(Scan << 8 | (Alt ? 0 : Letter - 'a' + 1))};
    return true;
  }
  // Decimal digits only; a number of more than nine digits is too large for
  // every use and reads as UINT32_MAX.
  auto Number = [](const std::string& Digits, uint32_t* Value) {
    // Checked before strtoul, which would itself accept leading blanks and a sign. "wait -1" is
    // therefore an unknown key.
    if (Digits.empty() || Digits.find_first_not_of("0123456789") != std::string::npos) return false;
    *Value = Digits.size() > 9 ? UINT32_MAX : static_cast<uint32_t>(std::strtoul(Digits.c_str(), nullptr, 10));
    return true;
  };
  uint32_t Value;
  if (Name.rfind("wait ", 0) == 0 && Number(Name.substr(5), &Value)) {
    // Also catches the UINT32_MAX that stands for an overlong number. A wait of 0 is accepted.
    if (Value > LongestWaitTicks) {
      *Problem = WaitTooLong(Token);
      return false;
    }
    *Event = {ScriptEvent::Wait};
    Event->Ticks = Value;
    return true;
  }
  // Another number, such as "fault-201", falls through with Problem empty, so the caller reports
  // an unknown key.
  if (Name.rfind("fault-", 0) == 0 && Number(Name.substr(6), &Value) &&
      (Value == 200 || Value == 205 || Value == 207)) {
    *Event = {ScriptEvent::Fault};
    Event->FaultCode = static_cast<int>(Value);
    return true;
  }
  return false;
}

}  // namespace

uint16_t UsKeystroke(uint8_t Character) {
  if (Character == 0xE6) return 0x16E6;  // µ, typed where a European layout has it
  // A shifted character shares its key's scan code and differs in the low byte: '1' gives 0x0231
  // and '!' gives 0x0221.
  for (const auto& Position : UsLayout) {
    if (Position.Plain == static_cast<char>(Character) || Position.Shifted == static_cast<char>(Character))
      return static_cast<uint16_t>(Position.Scan << 8 | Character);
  }
  return 0;
}

// Events is added to, not cleared, and an empty script succeeds without adding any.
bool ParseKeyScript(const std::string& Script, std::vector<ScriptEvent>* Events, std::string* Error) {
  size_t At = 0;
  while (At < Script.size()) {
    unsigned char Character = static_cast<unsigned char>(Script[At]);
    // Line ends only lay out the script. The Enter key has to be written as <Enter>.
    if (Character == '\n' || Character == '\r') {
      ++At;
      continue;
    }
    if (Character == '<') {
      // A doubled << types the character itself, 0x333C, and must be tested before the search for
      // a closing bracket.
      if (At + 1 < Script.size() && Script[At + 1] == '<') {
        Events->push_back({ScriptEvent::Press, UsKeystroke('<')});
        At += 2;
        continue;
      }
      size_t End = Script.find('>', At);
      // Cut out before End is checked, so that the message about a missing '>' can quote the rest
      // of the script. Otherwise the length leaves out both brackets: for "<Tab>" at 0, End is 4
      // and the length 3.
      std::string Token = Script.substr(At + 1, End == std::string::npos ? std::string::npos : End - At - 1);
      ScriptEvent Event{ScriptEvent::Press};
      std::string Problem;
      if (End == std::string::npos) {
        *Error = "key name <" + Excerpt(Token) + " at position " + std::to_string(At + 1) + " has no closing '>'";
        return false;
      }
      // Problem, when set, is a complete message and replaces the general one. Positions in
      // messages count bytes from 1.
      if (!ParseToken(Token, &Event, &Problem)) {
        *Error =
            Problem.empty() ? "unknown key <" + Excerpt(Token) + "> at position " + std::to_string(At + 1) : Problem;
        return false;
      }
      Events->push_back(Event);
      At = End + 1;
      continue;
    }
    int32_t Decoded = 0;
    // The script is UTF-8 but UsKeystroke takes code page 437, so U+00B5 is translated to 0xE6
    // here and both its bytes are skipped.
    if (Character >= 0x80 && Utf8Decode(Script.data(), Script.size(), At, &Decoded) == 2 && Decoded == 0xB5) {
      Events->push_back({ScriptEvent::Press, UsKeystroke(0xE6)});  // µ, the one character beyond ASCII with a key
      At += 2;
      continue;
    }
    // Bytes from 0x80 up must not reach UsKeystroke: a UTF-8 lead byte 0xE6 would be taken for the
    // µ of code page 437.
    uint16_t Key = Character < 0x80 ? UsKeystroke(Character) : 0;
    if (Key == 0) {
      std::string Where = " at position " + std::to_string(At + 1) + " of the key script";
      *Error = Character == 0 ? "a NUL byte" + Where : "no key types '" + ShownCharacter(Script, At) + "'" + Where;
      return false;
    }
    Events->push_back({ScriptEvent::Press, Key});
    ++At;
  }
  return true;
}

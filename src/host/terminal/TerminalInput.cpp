#include "host/terminal/TerminalInput.h"

namespace {

constexpr char Esc = 0x1B;

// Kitty's private-use key codes (code points from 57344 on).
constexpr uint32_t KittyCapsLock = 57358, KittyScrollLock = 57359, KittyNumLock = 57360, KittyPrintScreen = 57361;
constexpr uint32_t KittyKeypad0 = 57399;  // KP_0..KP_9 follow in order
constexpr uint32_t KittyLeftShift = 57441, KittyLeftControl = 57442, KittyLeftAlt = 57443;
constexpr uint32_t KittyRightShift = 57447, KittyRightControl = 57448, KittyRightAlt = 57449;
constexpr uint32_t KittyPrivateUse = 57344;
constexpr int EventRelease = 3;  // kitty's event type of a key release (1 press, 2 repeat)

TerminalKey KeyOf(PcKey Key, KeyModifiers Modifiers = {}) {
  TerminalKey Result;
  Result.Key = Key;
  Result.Modifiers = Modifiers;
  return Result;
}

TerminalKey TextOf(char32_t Character) {
  TerminalKey Result;
  Result.Text = Character;
  return Result;
}

PcKey Offset(PcKey First, int By) { return static_cast<PcKey>(static_cast<int>(First) + By); }

// The key at the position of a letter or digit, or None.
PcKey KeyOfCharacter(char32_t Character) {
  if (Character >= 'a' && Character <= 'z') return Offset(PcKey::A, static_cast<int>(Character - 'a'));
  if (Character >= 'A' && Character <= 'Z') return Offset(PcKey::A, static_cast<int>(Character - 'A'));
  if (Character >= '0' && Character <= '9') return Offset(PcKey::Digit0, static_cast<int>(Character - '0'));
  return PcKey::None;
}

// xterm's modifier parameter: 1 plus the bits 1 Shift, 2 Alt, 4 Ctrl (8 Meta
// in xterm, Super in kitty, which has Meta at 32), 64 Caps Lock, 128 Num Lock.
KeyModifiers ModifiersOf(int Parameter) {
  int Bits = Parameter > 1 ? Parameter - 1 : 0;
  KeyModifiers Modifiers;
  Modifiers.Shift = Bits & 1;
  Modifiers.Alt = Bits & (2 | 32);
  Modifiers.Ctrl = Bits & 4;
  Modifiers.NumLock = Bits & 128;
  return Modifiers;
}

// The key of a C0 control character (or DEL), or None for those without one.
TerminalKey ControlKey(uint8_t Character) {
  KeyModifiers Ctrl;
  Ctrl.Ctrl = true;
  switch (Character) {
    case 0x00:
      return KeyOf(PcKey::Space, Ctrl);
    case 0x08:  // what many terminals send for Backspace
    case 0x7F:
      return KeyOf(PcKey::Backspace);
    case 0x09:
      return KeyOf(PcKey::Tab);
    case 0x0D:
      return KeyOf(PcKey::Enter);
    case 0x1B:
      return KeyOf(PcKey::Escape);
    default:
      if (Character >= 0x01 && Character <= 0x1A) return KeyOf(Offset(PcKey::A, Character - 1), Ctrl);
      return KeyOf(PcKey::None);  // Ctrl-\, Ctrl-], Ctrl-^, Ctrl-_
  }
}

// The editing and function keys of the VT220 form CSI number ~.
PcKey TildeKey(int Number) {
  switch (Number) {
    case 1:
    case 7:
      return PcKey::Home;
    case 2:
      return PcKey::Insert;
    case 3:
      return PcKey::Delete;
    case 4:
    case 8:
      return PcKey::End;
    case 5:
      return PcKey::PageUp;
    case 6:
      return PcKey::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Offset(PcKey::F1, Number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Offset(PcKey::F6, Number - 17);
    case 23:
      return PcKey::F11;
    case 24:
      return PcKey::F12;
    default:
      return PcKey::None;
  }
}

// The keys of the forms CSI 1;m letter and SS3 letter.
PcKey LetterKey(char Final) {
  switch (Final) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'H':
      return PcKey::Home;
    case 'F':
      return PcKey::End;
    case 'E':
      return PcKey::Keypad5;  // the keypad's middle key with Num Lock off
    case 'P':
      return PcKey::F1;
    case 'Q':
      return PcKey::F2;
    case 'R':
      return PcKey::F3;
    case 'S':
      return PcKey::F4;
    case 'Z':
      return PcKey::Tab;  // back tab: Shift-Tab
    default:
      return PcKey::None;
  }
}

// The keypad in application mode: SS3 p..y, n, M, k, m, j, o.
PcKey ApplicationKeypadKey(char Final) {
  if (Final >= 'p' && Final <= 'y') return Offset(PcKey::Keypad0, Final - 'p');
  switch (Final) {
    case 'n':
      return PcKey::KeypadPeriod;
    case 'M':
      return PcKey::KeypadEnter;
    case 'k':
      return PcKey::KeypadPlus;
    case 'm':
      return PcKey::KeypadMinus;
    case 'j':
      return PcKey::KeypadMultiply;
    case 'o':
      return PcKey::KeypadDivide;
    default:
      return PcKey::None;
  }
}

// The key of the control sequence CSI Number ... Final, with the modifiers
// its form implies added to Modifiers: VT220's CSI number ~, rxvt's Shift,
// Ctrl and Ctrl-Shift forms of those ($, ^, @) and its Shift arrows (a-d),
// and the letter forms; None for another.
PcKey CsiKey(char Final, int Number, KeyModifiers* Modifiers) {
  switch (Final) {
    case '~':
      return TildeKey(Number);
    case '$':  // rxvt: Shift, Ctrl, Ctrl-Shift with the CSI number ~ keys
    case '^':
    case '@':
      Modifiers->Shift = Final != '^';
      Modifiers->Ctrl = Final != '$';
      return TildeKey(Number);
    case 'a':  // rxvt: Shift with the arrows
    case 'b':
    case 'c':
    case 'd':
      Modifiers->Shift = true;
      return LetterKey(static_cast<char>(Final - 'a' + 'A'));
    default:
      if (Final == 'Z') Modifiers->Shift = true;
      return LetterKey(Final);
  }
}

// The numeric parameters of a control sequence: fields separated by ';',
// each of subfields separated by ':'; a missing number reads as -1.
struct Parameters {
  std::vector<std::vector<int>> Fields;

  explicit Parameters(const std::string& Text) {
    Fields.emplace_back(1, -1);
    for (char Character : Text) {
      int& Last = Fields.back().back();
      if (Character >= '0' && Character <= '9') {
        if (Last < 0) Last = 0;
        if (Last < 1000000) Last = Last * 10 + (Character - '0');
      } else if (Character == ';') {
        Fields.emplace_back(1, -1);
      } else if (Character == ':') {
        Fields.back().push_back(-1);
      }
    }
  }

  int At(size_t Field, size_t Sub, int Default) const {
    if (Field >= Fields.size() || Sub >= Fields[Field].size() || Fields[Field][Sub] < 0) return Default;
    return Fields[Field][Sub];
  }
};

// Decodes one UTF-8 character at Text[At] (see Utf8Decode).
size_t DecodeUtf8(const std::string& Text, size_t At, int32_t* Character) {
  return Utf8Decode(Text.data(), Text.size(), At, Character);
}

// Whether ESC Final begins one of the terminal's strings: OSC (]), DCS (P),
// APC (_), PM (^) or SOS (X).
bool StringIntroducer(char Final) {
  return Final == ']' || Final == 'P' || Final == '_' || Final == '^' || Final == 'X';
}

// The character a key types where the key table leaves it to text input.
char32_t TypedCharacter(PcKey Key) {
  if (Key >= PcKey::Keypad0 && Key <= PcKey::Keypad9)
    return U'0' + static_cast<char32_t>(static_cast<int>(Key) - static_cast<int>(PcKey::Keypad0));
  switch (Key) {
    case PcKey::KeypadPeriod:
      return U'.';
    case PcKey::KeypadPlus:
      return U'+';
    case PcKey::KeypadMinus:
      return U'-';
    case PcKey::KeypadMultiply:
      return U'*';
    case PcKey::KeypadDivide:
      return U'/';
    case PcKey::Space:
      return U' ';
    default:
      return 0;
  }
}

}  // namespace

void TerminalDecoder::Feed(const char* Bytes, size_t Length, std::vector<TerminalKey>* Keys) {
  Held.append(Bytes, Length);
  Decode(false, Keys);
}

void TerminalDecoder::TimeOut(std::vector<TerminalKey>* Keys) { Decode(true, Keys); }

void TerminalDecoder::Decode(bool Flush, std::vector<TerminalKey>* Keys) {
  size_t At = 0;
  while (At < Held.size()) {
    if (Passing != PassOver::Nothing) {
      At = PassFrom(At, Flush);
      if (Passing != PassOver::Nothing) break;  // all of it passed over, or an ESC held that may begin ST
      continue;
    }
    size_t Used = DecodeOne(At, Flush, Keys);
    if (Used == 0) {
      if (!Flush) break;
      // Nothing more came: the ESC stands alone, and an incomplete UTF-8
      // character is dropped.
      if (Held[At] == Esc) Emit(KeyOf(PcKey::Escape), Keys);
      Used = 1;
    }
    At += Used;
  }
  Held.erase(0, At);
  if (Flush) Passing = PassOver::Nothing;  // cut short: what comes next is keys again
}

size_t TerminalDecoder::PassFrom(size_t At, bool Flush) {
  for (; At < Held.size(); ++At) {
    uint8_t Byte = static_cast<uint8_t>(Held[At]);
    if (Passing == PassOver::Sequence) {
      if (Byte >= 0x20 && Byte <= 0x3F) continue;  // parameters and intermediates
      Passing = PassOver::Nothing;
      return Byte >= 0x40 && Byte <= 0x7E ? At + 1 : At;
    }
    if (Byte == '\a') {
      Passing = PassOver::Nothing;
      return At + 1;
    }
    if (Byte == Esc) {
      bool Last = At + 1 >= Held.size();
      if (Last && !Flush) return At;
      Passing = PassOver::Nothing;
      if (Last) return At + 1;  // the ESC of an ST that never came
      // ST closes the string; any other ESC ends it and begins a sequence.
      return Held[At + 1] == '\\' ? At + 2 : At;
    }
  }
  return At;
}

size_t TerminalDecoder::DecodeOne(size_t At, bool Flush, std::vector<TerminalKey>* Keys) {
  uint8_t Byte = static_cast<uint8_t>(Held[At]);
  if (Byte == 0x1B) return DecodeEscape(At, Flush, Keys);
  if (Byte < 0x20 || Byte == 0x7F) {
    TerminalKey Key = ControlKey(Byte);
    if (Key.Key != PcKey::None) Emit(Key, Keys);
    return 1;
  }
  int32_t Character;
  size_t Used = DecodeUtf8(Held, At, &Character);
  if (Used > 0 && Character >= 0) Emit(TextOf(static_cast<char32_t>(Character)), Keys);
  return Used;
}

size_t TerminalDecoder::DecodeEscape(size_t At, bool Flush, std::vector<TerminalKey>* Keys) {
  if (At + 1 >= Held.size()) return 0;
  char Next = Held[At + 1];
  if (Next == '[') return DecodeCsi(At, false, Keys);
  if (Next == 'O') return DecodeSs3(At, false, Keys);
  if (StringIntroducer(Next)) {
    // A string once something follows its introducer; by itself when the
    // time is up, Alt with the key, as below.
    if (At + 2 < Held.size()) {
      Passing = PassOver::String;
      return 2;
    }
    if (!Flush) return 0;
  }
  if (Next == Esc) {
    // ESC ESC [ ... is an Alt sequence in some terminals; ESC ESC else is two Escapes.
    if (At + 2 >= Held.size()) return 0;
    if (Held[At + 2] == '[' || Held[At + 2] == 'O') {
      size_t Used = Held[At + 2] == '[' ? DecodeCsi(At + 1, true, Keys) : DecodeSs3(At + 1, true, Keys);
      return Used ? Used + 1 : 0;
    }
    Emit(KeyOf(PcKey::Escape), Keys);
    return 1;
  }
  // Alt as an ESC prefix: the key after it, with Alt held.
  uint8_t Byte = static_cast<uint8_t>(Next);
  if (Byte < 0x20 || Byte == 0x7F) {
    TerminalKey Key = ControlKey(Byte);
    Key.Modifiers.Alt = true;
    if (Key.Key != PcKey::None) Emit(Key, Keys);
    return 2;
  }
  int32_t Character;
  size_t Used = DecodeUtf8(Held, At + 1, &Character);
  if (Used == 0) return 0;
  if (Character < 0) return 1 + Used;
  PcKey Key = KeyOfCharacter(static_cast<char32_t>(Character));
  if (Key != PcKey::None) {
    KeyModifiers Alt;
    Alt.Alt = true;
    Alt.Shift = Character >= 'A' && Character <= 'Z';
    Emit(KeyOf(Key, Alt), Keys);
  } else {
    // No key of the PC gives Alt with this character: it is typed as it is.
    Emit(TextOf(static_cast<char32_t>(Character)), Keys);
  }
  return 1 + Used;
}

size_t TerminalDecoder::DecodeCsi(size_t At, bool Alt, std::vector<TerminalKey>* Keys) {
  // Held[At] is ESC, Held[At + 1] is '['.
  size_t Start = At + 2;
  if (Start >= Held.size()) return 0;
  if (Held[Start] == '[') {
    // The Linux console's F1-F5: CSI [ A..E.
    if (Start + 1 >= Held.size()) return 0;
    char Final = Held[Start + 1];
    if (Final >= 'A' && Final <= 'E') {
      KeyModifiers Modifiers;
      Modifiers.Alt = Alt;
      Emit(KeyOf(Offset(PcKey::F1, Final - 'A'), Modifiers), Keys);
    }
    return Start + 2 - At;
  }
  if (Held[Start] == 'M') {
    // The X10 form of a mouse report: CSI M and three bytes, each 32 up.
    if (Start + 3 >= Held.size()) return 0;
    MouseReport(static_cast<uint8_t>(Held[Start + 1]) - 32, Keys);
    return Start + 4 - At;
  }
  size_t End = Start;
  while (End < Held.size() && Held[End] >= 0x30 && Held[End] <= 0x3F) ++End;
  size_t ParameterEnd = End;
  // rxvt ends its Shift forms with '$', otherwise an intermediate byte.
  while (End < Held.size() && Held[End] >= 0x20 && Held[End] <= 0x2F && Held[End] != '$') ++End;
  if (End - Start > LongestSequence) {
    Passing = PassOver::Sequence;
    return End - At;
  }
  if (End >= Held.size()) return 0;
  char Final = Held[End];
  size_t Used = End + 1 - At;
  if ((Final < 0x40 || Final > 0x7E) && Final != '$') return End - At;  // broken off: drop it, read on
  std::string Text = Held.substr(Start, ParameterEnd - Start);
  if (!Text.empty() && Text[0] >= 0x3C) return DecodePrivate(At, End, Text, Keys);
  Parameters Numbers(Text);
  int ModifierParameter = Numbers.At(1, 0, 1);
  int Event = Numbers.At(1, 1, 1);
  if (Numbers.Fields.size() > 1) {
    int Bits = ModifierParameter > 1 ? ModifierParameter - 1 : 0;
    Shift = static_cast<uint16_t>((Shift & ~(ShiftNumLockOn | ShiftCapsLockOn)) | (Bits & 128 ? ShiftNumLockOn : 0) |
                                  (Bits & 64 ? ShiftCapsLockOn : 0));
  }
  if (Final == 'u') {
    KeyReport(static_cast<uint32_t>(Numbers.At(0, 0, 0)), static_cast<uint32_t>(Numbers.At(0, 1, 0)), ModifierParameter,
              Alt, Event, static_cast<char32_t>(Numbers.At(2, 0, 0)), Keys);
    return Used;
  }
  if (Final == '~' && Numbers.At(0, 0, 0) == 27) {  // xterm's modifyOtherKeys: CSI 27 ; m ; code ~
    KeyReport(static_cast<uint32_t>(Numbers.At(2, 0, 0)), 0, ModifierParameter, Alt, 1, 0, Keys);
    return Used;
  }
  KeyModifiers Modifiers = ModifiersOf(ModifierParameter);
  Modifiers.Alt = Modifiers.Alt || Alt;
  PcKey Key = CsiKey(Final, Numbers.At(0, 0, 0), &Modifiers);
  if (Key != PcKey::None && Event != EventRelease) Emit(KeyOf(Key, Modifiers), Keys);
  return Used;
}

size_t TerminalDecoder::DecodePrivate(size_t At, size_t End, const std::string& Text, std::vector<TerminalKey>* Keys) {
  char Final = Held[End];
  size_t Used = End + 1 - At;
  if (Text[0] == '<' && (Final == 'M' || Final == 'm')) {
    // The SGR form of a mouse report: CSI < button ; column ; row M (a
    // press) or m (a release).
    if (Final == 'M') MouseReport(Parameters(Text.substr(1)).At(0, 0, 0), Keys);
    return Used;
  }
  // A report, not a key, kept for the host; a mode report ends in "$y".
  if (Final == '$' && End + 1 >= Held.size()) return 0;
  if (Final == '$' && Held[End + 1] == 'y') ++Used;
  Reports.append(Held, At, Used);
  return Used;
}

size_t TerminalDecoder::DecodeSs3(size_t At, bool Alt, std::vector<TerminalKey>* Keys) {
  // Held[At] is ESC, Held[At + 1] is 'O'; some terminals put a modifier
  // number before the final letter.
  size_t End = At + 2;
  while (End < Held.size() && End - At < 8 && ((Held[End] >= '0' && Held[End] <= '9') || Held[End] == ';')) ++End;
  if (End >= Held.size()) return 0;
  char Final = Held[End];
  Parameters Numbers(Held.substr(At + 2, End - At - 2));
  int ModifierParameter = Numbers.Fields.size() > 1 ? Numbers.At(1, 0, 1) : Numbers.At(0, 0, 1);
  KeyModifiers Modifiers = ModifiersOf(ModifierParameter);
  Modifiers.Alt = Modifiers.Alt || Alt;
  PcKey Key = ApplicationKeypadKey(Final);
  if (Key != PcKey::None) {
    Modifiers.NumLock = Key != PcKey::KeypadEnter;  // the keypad types digits in this mode
  } else if (Final >= 'a' && Final <= 'd') {
    Key = LetterKey(static_cast<char>(Final - 'a' + 'A'));  // rxvt: Ctrl with the arrows
    Modifiers.Ctrl = true;
  } else {
    Key = LetterKey(Final);
  }
  if (Key != PcKey::None) Emit(KeyOf(Key, Modifiers), Keys);
  return End + 1 - At;
}

namespace {

// The kitty protocol's modifier and lock keys, and the bits of the extended
// shift state they hold down.
struct ModifierKey {
  uint32_t Code;
  uint16_t Bit;
};
const ModifierKey ModifierKeys[] = {
    {KittyLeftShift, ShiftLeftShift},   {KittyRightShift, ShiftRightShift}, {KittyLeftControl, HeldLeftCtrl},
    {KittyRightControl, HeldRightCtrl}, {KittyLeftAlt, HeldLeftAlt},        {KittyRightAlt, HeldRightAlt},
    {KittyScrollLock, HeldScrollLock},  {KittyNumLock, HeldNumLock},        {KittyCapsLock, HeldCapsLock},
    {KittyPrintScreen, HeldSysRq},
};

uint16_t ModifierBit(uint32_t Code) {
  for (const ModifierKey& Each : ModifierKeys)
    if (Each.Code == Code) return Each.Bit;
  return 0;
}

// The key of one of kitty's keypad codes, with Num Lock as the code implies.
PcKey KeypadKey(uint32_t Code, KeyModifiers* Modifiers) {
  if (Code <= KittyKeypad0 + 9) {
    Modifiers->NumLock = true;
    return Offset(PcKey::Keypad0, static_cast<int>(Code - KittyKeypad0));
  }
  // KP_DECIMAL, DIVIDE, MULTIPLY, SUBTRACT, ADD, ENTER, EQUAL, SEPARATOR,
  // then the keypad's keys with Num Lock off: LEFT, RIGHT, UP, DOWN,
  // PAGE_UP, PAGE_DOWN, HOME, END, INSERT, DELETE, BEGIN.
  static const PcKey Rest[] = {PcKey::KeypadPeriod, PcKey::KeypadDivide, PcKey::KeypadMultiply, PcKey::KeypadMinus,
                               PcKey::KeypadPlus,   PcKey::KeypadEnter,  PcKey::None,           PcKey::None,
                               PcKey::Keypad4,      PcKey::Keypad6,      PcKey::Keypad8,        PcKey::Keypad2,
                               PcKey::Keypad9,      PcKey::Keypad3,      PcKey::Keypad7,        PcKey::Keypad1,
                               PcKey::Keypad0,      PcKey::KeypadPeriod, PcKey::Keypad5};
  size_t Index = Code - KittyKeypad0 - 10;
  Modifiers->NumLock = Index < 8 && Rest[Index] != PcKey::KeypadEnter;
  return Rest[Index];
}

}  // namespace

void TerminalDecoder::NoteModifier(uint16_t Bit, bool Down) {
  Shift = static_cast<uint16_t>(Down ? Shift | Bit : Shift & ~Bit);
  Shift = static_cast<uint16_t>(Shift & ~(ShiftCtrl | ShiftAlt));
  if (Shift & (HeldLeftCtrl | HeldRightCtrl)) Shift |= ShiftCtrl;
  if (Shift & (HeldLeftAlt | HeldRightAlt)) Shift |= ShiftAlt;
}

void TerminalDecoder::KeyReport(uint32_t Code, uint32_t Shifted, int ModifierParameter, bool Alt, int Event,
                                char32_t Text, std::vector<TerminalKey>* Keys) {
  bool Down = Event != EventRelease;
  if (uint16_t Bit = ModifierBit(Code)) {
    NoteModifier(Bit, Down);  // a modifier or lock key by itself: it changes the shift state only
    return;
  }
  if (!Down) return;
  KeyModifiers Modifiers = ModifiersOf(ModifierParameter);
  Modifiers.Alt = Modifiers.Alt || Alt;
  PcKey Key = PcKey::None;
  if (Code >= KittyKeypad0 && Code <= KittyKeypad0 + 28) {
    Key = KeypadKey(Code, &Modifiers);
  } else if (Code == 13) {
    Key = PcKey::Enter;
  } else if (Code == 9) {
    Key = PcKey::Tab;
  } else if (Code == 8 || Code == 127) {
    Key = PcKey::Backspace;
  } else if (Code == 27) {
    Key = PcKey::Escape;
  } else if (Code >= 0x20 && Code < KittyPrivateUse) {
    if (!Modifiers.Ctrl && !Modifiers.Alt) {
      // A key that types: its text, else the shifted form the terminal gave.
      char32_t Typed = Text ? Text : (Modifiers.Shift && Shifted) ? Shifted : Code;
      if (!Text && !Shifted && Modifiers.Shift && Typed >= 'a' && Typed <= 'z') Typed -= 'a' - 'A';
      Emit(TextOf(Typed), Keys);
      return;
    }
    Key = Code == ' ' ? PcKey::Space : KeyOfCharacter(Code);
    if (Code >= 'A' && Code <= 'Z') Modifiers.Shift = true;
  }
  if (Key != PcKey::None) Emit(KeyOf(Key, Modifiers), Keys);
}

void TerminalDecoder::Emit(TerminalKey Key, std::vector<TerminalKey>* Keys) {
  bool IsCtrlF = Key.Key == PcKey::F && Key.Modifiers.Ctrl && !Key.Modifiers.Alt && !Key.Modifiers.Shift;
  if (FunctionPrefix) {
    FunctionPrefix = false;
    static const char Digits[] = "1234567890-=";
    if (Key.Key == PcKey::None)
      for (int i = 0; i < 12; ++i)
        if (Key.Text == static_cast<char32_t>(Digits[i])) {
          Keys->push_back(KeyOf(Offset(PcKey::F1, i)));
          return;
        }
    // Not a function key's digit: Ctrl-F itself, then the key as it is
    // (Ctrl-F twice gives one Ctrl-F).
    KeyModifiers Ctrl;
    Ctrl.Ctrl = true;
    Keys->push_back(KeyOf(PcKey::F, Ctrl));
    if (IsCtrlF) return;
  } else if (IsCtrlF) {
    FunctionPrefix = true;
    return;
  }
  Keys->push_back(Key);
}

void TerminalDecoder::MouseReport(int Button, std::vector<TerminalKey>* Keys) {
  // Bit 6 marks the wheel, bit 0 its direction (bits 2-4 the modifiers, bit
  // 5 a motion); 66 and 67, the wheel's tilt, are no notch.
  if ((Button & (64 | 128 | 32 | 2)) != 64) return;
  TerminalKey Notch;
  Notch.Wheel = Button & 1 ? 1 : -1;
  Keys->push_back(Notch);
}

uint16_t TerminalKeystroke(const TerminalKey& Key) {
  char32_t Text = Key.Text;
  if (Key.Key != PcKey::None) {
    uint16_t Keystroke = BiosKeystroke(Key.Key, Key.Modifiers);
    if (Keystroke) return Keystroke;
    // Keys the table leaves to text input (the keypad's digits with Num
    // Lock, its operators, Space) type their character.
    Text = TypedCharacter(Key.Key);
  }
  int Code = Text ? Cp437FromUnicode(Text) : -1;
  return Code > 0 ? TextKeystroke(static_cast<uint8_t>(Code)) : 0;
}

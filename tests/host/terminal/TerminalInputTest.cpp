// The terminal's key sequences: decoded into keys and modifiers, the Escape
// timeout, the Ctrl-F prefix, the kitty protocol's shift state, and the BIOS
// keystrokes the keys become; malformed UTF-8, the terminal's strings and
// over-long sequences, which type nothing; the mouse wheel's notches, and the
// terminal's reports kept apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/terminal/TerminalInput.h"

namespace {

// A readable name for a decoded key: modifiers as S- C- A- N- (Num Lock),
// then the key, or the typed text in quotes, or a notch of the wheel.
std::string Name(const TerminalKey& Key) {
  if (Key.Wheel != 0) return Key.Wheel > 0 ? "WheelDown" : "WheelUp";
  static const char* const Names[] = {
      "None",   "Escape",   "Enter", "Tab",  "Backspace", "Space", "Insert", "Delete",  "Home", "End",
      "PageUp", "PageDown", "Up",    "Down", "Left",      "Right", "KP0",    "KP1",     "KP2",  "KP3",
      "KP4",    "KP5",      "KP6",   "KP7",  "KP8",       "KP9",   "KP.",    "KPEnter", "KP+",  "KP-",
      "KP*",    "KP/",      "F1",    "F2",   "F3",        "F4",    "F5",     "F6",      "F7",   "F8",
      "F9",     "F10",      "F11",   "F12",  "A",         "B",     "C",      "D",       "E",    "F",
      "G",      "H",        "I",     "J",    "K",         "L",     "M",      "N",       "O",    "P",
      "Q",      "R",        "S",     "T",    "U",         "V",     "W",      "X",       "Y",    "Z",
      "0",      "1",        "2",     "3",    "4",         "5",     "6",      "7",       "8",    "9"};
  if (Key.Key == PcKey::None) {
    std::string Text = "'";
    char32_t C = Key.Text;
    if (C < 0x80) {
      Text += static_cast<char>(C);
    } else {
      Text += "U+" + std::to_string(static_cast<unsigned>(C));
    }
    return Text + "'";
  }
  std::string Prefix;
  if (Key.Modifiers.Shift) Prefix += "S-";
  if (Key.Modifiers.Ctrl) Prefix += "C-";
  if (Key.Modifiers.Alt) Prefix += "A-";
  if (Key.Modifiers.NumLock) Prefix += "N-";
  return Prefix + Names[static_cast<int>(Key.Key)];
}

std::string Names(const std::vector<TerminalKey>& Keys) {
  std::string Text;
  for (const TerminalKey& Key : Keys) {
    if (!Text.empty()) Text += ' ';
    Text += Name(Key);
  }
  return Text;
}

// The keys of Chunks, each arriving after what came before it timed out.
std::string NamesTimedOut(const std::vector<std::string>& Chunks) {
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  for (const std::string& Chunk : Chunks) {
    Decoder.Feed(Chunk.data(), Chunk.size(), &Keys);
    if (Decoder.Waiting()) Decoder.TimeOut(&Keys);
    EXPECT_FALSE(Decoder.Waiting());
  }
  return Names(Keys);
}

// The keys that Bytes give, fed at once or byte by byte (then timed out, as
// the host does once nothing more comes).
std::string Decode(const std::string& Bytes, bool ByteByByte = false) {
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  if (ByteByByte)
    for (char Byte : Bytes) Decoder.Feed(&Byte, 1, &Keys);
  else
    Decoder.Feed(Bytes.data(), Bytes.size(), &Keys);
  if (Decoder.Waiting()) Decoder.TimeOut(&Keys);
  return Names(Keys);
}

struct SequenceCase {
  const char* Bytes;
  const char* Keys;
};

TEST(TerminalInputTest, SequencesDecodeToKeysWithTheirModifiers) {
  const SequenceCase Cases[] = {
      // Cursor and editing keys: normal and application mode, xterm modifiers, VT220 and rxvt forms.
      {"\x1b[A", "Up"},
      {"\x1bOB", "Down"},
      {"\x1b[1;5C", "C-Right"},
      {"\x1b[1;2D", "S-Left"},
      {"\x1b[1;3A", "A-Up"},
      {"\x1b[H", "Home"},
      {"\x1bOF", "End"},
      {"\x1b[1~", "Home"},
      {"\x1b[4~", "End"},
      {"\x1b[7~", "Home"},
      {"\x1b[8~", "End"},
      {"\x1b[2~", "Insert"},
      {"\x1b[3;5~", "C-Delete"},
      {"\x1b[5~", "PageUp"},
      {"\x1b[6;2~", "S-PageDown"},
      {"\x1b[a", "S-Up"},
      {"\x1bOd", "C-Left"},
      {"\x1b[3^", "C-Delete"},
      {"\x1b[2$", "S-Insert"},
      // Function keys: SS3 and CSI forms, the Linux console, modifiers.
      {"\x1bOP", "F1"},
      {"\x1bOS", "F4"},
      {"\x1b[1;2P", "S-F1"},
      {"\x1bO5Q", "C-F2"},
      {"\x1b[11~", "F1"},
      {"\x1b[13~", "F3"},
      {"\x1b[15~", "F5"},
      {"\x1b[17~", "F6"},
      {"\x1b[21;5~", "C-F10"},
      {"\x1b[23~", "F11"},
      {"\x1b[24;2~", "S-F12"},
      {"\x1b[[A", "F1"},
      {"\x1b[[E", "F5"},
      // The keypad in application mode types its digits; its middle key without Num Lock.
      {"\x1bOp", "N-KP0"},
      {"\x1bOy", "N-KP9"},
      {"\x1bOn", "N-KP."},
      {"\x1bOM", "KPEnter"},
      {"\x1bOk\x1bOm\x1bOj\x1bOo", "N-KP+ N-KP- N-KP* N-KP/"},
      {"\x1b[E", "KP5"},
      // Control characters.
      {"\r", "Enter"},
      {"\t", "Tab"},
      {"\x1b[Z", "S-Tab"},
      {"\x7f", "Backspace"},
      {"\x08", "Backspace"},
      {"\x01", "C-A"},
      {"\x18", "C-X"},
      {"\x1c", ""},
      // Alt as an ESC prefix.
      {"\x1bx", "A-X"},
      {"\x1bX", "S-A-X"},
      {"\x1b"
       "1",
       "A-1"},
      {"\x1b\r", "A-Enter"},
      {"\x1b\x18", "C-A-X"},
      {"\x1b\x1b[A", "A-Up"},
      {"\x1b\x1bOP", "A-F1"},
      {"\x1b;", "';'"},
      // Text in UTF-8.
      {"k", "'k'"},
      {"5.0E3", "'5' '.' '0' 'E' '3'"},
      {"\xc2\xb5", "'U+181'"},
      {"\xe2\x86\x91", "'U+8593'"},
      // xterm's modifyOtherKeys and the kitty protocol.
      {"\x1b[27;3;120~", "A-X"},
      {"\x1b[27;5;97~", "C-A"},
      {"\x1b[120;3u", "A-X"},
      {"\x1b[97;5u", "C-A"},
      {"\x1b[13u", "Enter"},
      {"\x1b[27u", "Escape"},
      {"\x1b[127;5u", "C-Backspace"},
      {"\x1b[97;;97u", "'a'"},
      {"\x1b[97;2;65u", "'A'"},
      {"\x1b[97:65;2u", "'A'"},
      {"\x1b[49u", "'1'"},
      {"\x1b[97;1:3u", ""},
      {"\x1b[1;1:3A", ""},
      {"\x1b[1;5:2B", "C-Down"},
      {"\x1b[57399;129u", "N-KP0"},
      {"\x1b[57409;129u", "N-KP."},
      {"\x1b[57414u", "KPEnter"},
      {"\x1b[57419u", "KP8"},
      {"\x1b[57425u", "KP0"},
      {"\x1b[57447u", ""},
      // Reports and sequences of no key are swallowed whole.
      {"\x1b[?62;22c", ""},
      {"\x1b[?25;2$ya", "'a'"},  // a mode report that came late, then a key
      {"\x1b[?27u", ""},
      {"\x1b[200~", ""},
      {"\x1b[99X", ""},
      {"\x1b[1;5\x01", "C-A"},
  };
  for (const SequenceCase& Case : Cases) {
    EXPECT_EQ(Decode(Case.Bytes), Case.Keys) << "sequence " << testing::PrintToString(std::string(Case.Bytes));
    EXPECT_EQ(Decode(Case.Bytes, true), Case.Keys)
        << "sequence fed byte by byte " << testing::PrintToString(std::string(Case.Bytes));
  }
  EXPECT_EQ(Decode(std::string("\0", 1)), "C-Space") << "NUL, which a C string cannot hold";
}

// Malformed UTF-8 (RFC 3629) types nothing: overlong forms of ASCII, which
// would type the digits they stand for, surrogates, and code points past
// U+10FFFF; what follows is read as it is.
TEST(TerminalInputTest, MalformedUtf8TypesNothing) {
  const SequenceCase Cases[] = {
      {"\xc0\xb1\xc0\xb0\xc0\xb0", ""},
      {"\xe0\x80\xb1", ""},
      {"\xf0\x80\x80\xb1", ""},
      {"\xed\xa0\x80\xed\xbf\xbf", ""},
      {"\xf4\x90\x80\x80", ""},
      {"\xf7\xbf\xbf\xbf", ""},
      {"\xc0\xb1"
       "3",
       "'3'"},
      {"\x1b\xc0\xb1", ""},
      {"\xed\x9f\xbf\xf4\x8f\xbf\xbf", "'U+55295' 'U+1114111'"},
  };
  for (const SequenceCase& Case : Cases) {
    EXPECT_EQ(Decode(Case.Bytes), Case.Keys) << testing::PrintToString(std::string(Case.Bytes));
    EXPECT_EQ(Decode(Case.Bytes, true), Case.Keys)
        << "byte by byte " << testing::PrintToString(std::string(Case.Bytes));
  }
}

// The keys that Bytes give in reads of Size bytes, no more than
// MostHeldBytes held after any of them, then timed out.
std::string DecodeInReads(const std::string& Bytes, size_t Size) {
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  for (size_t At = 0; At < Bytes.size(); At += Size) {
    Decoder.Feed(Bytes.data() + At, std::min(Size, Bytes.size() - At), &Keys);
    EXPECT_LE(Decoder.HeldBytes(), MostHeldBytes) << "after byte " << At + Size;
  }
  if (Decoder.Waiting()) Decoder.TimeOut(&Keys);
  return Names(Keys);
}

// The terminal's strings (OSC, DCS, APC, PM and SOS, up to BEL or ST) and
// control sequences too long to be a key's are passed over whole, however
// the reads cut them; what follows is read as it is.
TEST(TerminalInputTest, TerminalStringsAndOverlongSequencesTypeNothing) {
  const std::string Long(600, '3');
  const struct {
    std::string Bytes;
    const char* Keys;
  } Cases[] = {
      {"\x1b]11;rgb:1111/2222/3333\x1b\\", ""},
      {"\x1b]11;rgb:1111/2222/3333\x07", ""},
      {"\x1bP1$r0m\x1b\\", ""},
      {"\x1b_Gi=31;OK\x1b\\", ""},
      {"\x1b^note\x1b\\", ""},
      {"\x1bXtext\x1b\\", ""},
      {"\x1b[" + Long + "A", ""},
      {"\x1b[" + Long + ";" + Long + " q", ""},
      {"\x1b[?" + Long + "$y", ""},
      {"\x1b]2;" + std::string(5000, 'x') + "\x07" + "3", "'3'"},
      {"\x1b]2;\xc5\x9c\x07" + std::string("3"), "'3'"},  // U+015C, whose last byte is ST in 8 bits
      {"\x1b]11;rgb:1111/2222/3333\x1b\\\x1b[B", "Down"},
      {"\x1b]0;cut\x1b[A", "Up"},  // an ESC of no ST ends the string and begins a sequence
      {"\x1b\x1b]0;t\x07", "Escape"},
      {"\x1b\x1b[" + Long + "Ax", "'x'"},
      {"\x1b[" + Long + "\r", "Enter"},  // a byte of no sequence ends it
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::PrintToString(Case.Bytes.substr(0, 40)));
    EXPECT_EQ(Decode(Case.Bytes), Case.Keys) << "at once";
    for (size_t Size : {1, 2, 3, 7, 64, 512})
      EXPECT_EQ(DecodeInReads(Case.Bytes, Size), Case.Keys) << "reads of " << Size;
  }
  // A string cut short ends with the Escape timeout; the key typed after it
  // counts. An introducer by itself is Alt with its key, as before.
  struct TimedCase {
    std::vector<std::string> Chunks;  // each chunk arrives after the previous one timed out
    const char* Keys;
  } Timed[] = {
      {{"\x1b]11;rgb", "x"}, "'x'"},  {{"\x1b]11;rgb\x1b", "x"}, "'x'"}, {{"\x1bP1$r", "\x1b[A"}, "Up"},
      {{"\x1b[" + Long, "x"}, "'x'"}, {{"\x1bP", "x"}, "S-A-P 'x'"},
  };
  for (const TimedCase& Case : Timed) {
    EXPECT_EQ(NamesTimedOut(Case.Chunks), Case.Keys) << testing::PrintToString(Case.Chunks);
  }
}

TEST(TerminalInputTest, EscapeStandsAloneOnlyWhenNothingFollowsInTime) {
  struct TimedCase {
    std::vector<std::string> Chunks;  // each chunk arrives after the previous one timed out
    const char* Keys;
  } Cases[] = {
      {{"\x1b"}, "Escape"},
      {{"\x1b", "x"}, "Escape 'x'"},
      {{"\x1b", "[A"}, "Escape '[' 'A'"},
      {{"\x1b["}, "Escape '['"},
      {{"\x1b[1;5"}, "Escape '[' '1' ';' '5'"},
      {{"\x1b\x1b"}, "Escape Escape"},
      {{"\x1bO"}, "Escape 'O'"},
      {{"\xc2"}, ""},
      {{"\x1b", "\x1b", "\x1b[B"}, "Escape Escape Down"},
  };
  for (const TimedCase& Case : Cases) {
    EXPECT_EQ(NamesTimedOut(Case.Chunks), Case.Keys) << testing::PrintToString(Case.Chunks);
  }
  // Before the timeout nothing is decided.
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  Decoder.Feed("\x1b", 1, &Keys);
  EXPECT_TRUE(Decoder.Waiting());
  EXPECT_TRUE(Keys.empty());
  Decoder.Feed("[", 1, &Keys);
  EXPECT_TRUE(Decoder.Waiting());
  Decoder.Feed("B", 1, &Keys);
  EXPECT_FALSE(Decoder.Waiting());
  EXPECT_EQ(Names(Keys), "Down");
}

TEST(TerminalInputTest, CtrlFThenADigitGivesAFunctionKey) {
  const SequenceCase Cases[] = {
      {"\x06"
       "1",
       "F1"},
      {"\x06"
       "9",
       "F9"},
      {"\x06"
       "0",
       "F10"},
      {"\x06"
       "-",
       "F11"},
      {"\x06"
       "=",
       "F12"},
      {"\x06\x1b[49u", "F1"},  // the digit as the kitty protocol reports it
      {"\x1b[102;5u"
       "2",
       "F2"},  // Ctrl-F too
      {"\x06"
       "x",
       "C-F 'x'"},  // not a digit: Ctrl-F itself, then the key
      {"\x06\x1b[A", "C-F Up"},
      {"\x06\x06", "C-F"},  // Ctrl-F twice types one Ctrl-F
      {"\x06\x06"
       "1",
       "C-F '1'"},
      {"\x06"
       "1"
       "\x06"
       "1",
       "F1 F1"},
  };
  for (const SequenceCase& Case : Cases)
    EXPECT_EQ(Decode(Case.Bytes), Case.Keys) << testing::PrintToString(std::string(Case.Bytes));
}

TEST(TerminalInputTest, KittyReportsOfModifierKeysGiveTheExtendedShiftState) {
  struct ShiftCase {
    const char* Bytes;
    uint16_t State;
  } Steps[] = {
      {"\x1b[57447;2u", 0x0001},                                   // right Shift down
      {"\x1b[57447;2:2u", 0x0001},                                 // held (repeat)
      {"\x1b[57441;2u", 0x0003},                                   // left Shift down too
      {"\x1b[57447;2:3u", 0x0002},                                 // right Shift up
      {"\x1b[57441;1:3u", 0x0000},                                 // left Shift up
      {"\x1b[57448;5u", 0x0404},                                   // right Ctrl
      {"\x1b[57442;5u", 0x0504},                                   // and left Ctrl
      {"\x1b[57448;5:3u", 0x0104},                                 // right Ctrl up: left Ctrl stays
      {"\x1b[57442;1:3u", 0x0000},   {"\x1b[57443;3u", 0x0208},    // left Alt
      {"\x1b[57443;1:3u", 0x0000},   {"\x1b[57449;3u", 0x0808},    // right Alt
      {"\x1b[57449;1:3u", 0x0000},   {"\x1b[57360u", 0x2000},      // Num Lock held
      {"\x1b[57360;129:3u", 0x0020},                               // released; now on
      {"\x1b[57358;129u", 0x4020},                                 // Caps Lock held
      {"\x1b[57358;193:3u", 0x0060},                               // released: both locks on
      {"\x1b[57359u", 0x1060},                                     // Scroll Lock held
      {"\x1b[57359;193:3u", 0x0060}, {"\x1b[57361;193u", 0x8060},  // SysRq (Print Screen)
      {"\x1b[57361;193:3u", 0x0060}, {"\x1b[97;1u", 0x0000},       // a key without the locks: both off
  };
  TerminalDecoder Decoder;
  for (const ShiftCase& Step : Steps) {
    std::vector<TerminalKey> Keys;
    Decoder.Feed(Step.Bytes, std::char_traits<char>::length(Step.Bytes), &Keys);
    EXPECT_EQ(Decoder.ShiftState(), Step.State) << testing::PrintToString(std::string(Step.Bytes));
  }
  // Legacy sequences report no modifier keys.
  TerminalDecoder Legacy;
  std::vector<TerminalKey> Keys;
  Legacy.Feed("\x1b[1;2A\x1bOP", 10, &Keys);
  EXPECT_EQ(Legacy.ShiftState(), 0);
}

TEST(TerminalInputTest, KeysBecomeTheKeystrokesOfThePcKeyboard) {
  struct KeystrokeCase {
    const char* Bytes;
    uint16_t Keystroke;
  } Cases[] = {
      {"\x1b[A", 0x48E0},       // the grey Up: character E0h
      {"\x1b[57419u", 0x4800},  // the keypad's Up with Num Lock off: 00h
      {"\x1bOx", 0x0938},       // the keypad's 8 with Num Lock on types 8
      {"\x1b[23~", 0x8500},     // F11
      {"\x1b[24~", 0x8600},     // F12
      {"\x06-", 0x8500},        // F11 through the prefix
      {"\x1bOP", 0x3B00},       // F1
      {"\x1b[20~", 0x4300},     // F9
      {"\x1b[21~", 0x4400},     // F10
      {"\x1bx", 0x2D00},        // Alt-X
      {"\x1b\x1b", 0x011B},     // Escape (the first of two)
      {"\r", 0x1C0D},          {"\x7f", 0x0E08},    {"\x1b[3~", 0x53E0}, {"\x1b[2~", 0x52E0},  {"\x1b[H", 0x47E0},
      {"\x1b[F", 0x4FE0},      {"\x1b[5~", 0x49E0}, {"\x1b[6~", 0x51E0}, {"\x1b[D", 0x4BE0},   {"\x1b[C", 0x4DE0},
      {"k", 0x256B},           {"E", 0x1245},       {" ", 0x3920},       {"\xc2\xb5", 0x16E6},  // the micro sign: code
                                                                                                // page 437 E6h, on the
                                                                                                // U key as the table
                                                                                                // has it
  };
  for (const KeystrokeCase& Case : Cases) {
    TerminalDecoder Decoder;
    std::vector<TerminalKey> Keys;
    Decoder.Feed(Case.Bytes, std::char_traits<char>::length(Case.Bytes), &Keys);
    if (Decoder.Waiting()) Decoder.TimeOut(&Keys);
    ASSERT_FALSE(Keys.empty()) << testing::PrintToString(std::string(Case.Bytes));
    EXPECT_EQ(TerminalKeystroke(Keys.front()), Case.Keystroke) << testing::PrintToString(std::string(Case.Bytes));
  }
}

// Mouse reports, in the SGR form and the older X10 one, give the wheel's
// notches, with or without modifiers; clicks, releases, drags and the
// wheel's tilt give nothing; none of them types a key.
TEST(TerminalInputTest, TheMouseWheelGivesNotchesAndNothingElse) {
  const SequenceCase Cases[] = {
      {"\x1b[<64;10;5M", "WheelUp"},
      {"\x1b[<65;1;1M", "WheelDown"},
      {"\x1b[<81;3;4M", "WheelDown"},    // with Ctrl
      {"\x1b[<68;300;200M", "WheelUp"},  // with Shift, far right
      {"\x1b[<0;10;5M\x1b[<0;10;5m", ""},
      {"\x1b[<66;10;5M", ""},
      {"\x1b[<32;10;5M", ""},
      {"\x1b[M`!!", "WheelUp"},
      {"\x1b[Ma!!", "WheelDown"},
      {"\x1b[M !!\x1b[M#!!", ""},
      {"a\x1b[<65;2;2Mb", "'a' WheelDown 'b'"},
  };
  for (const SequenceCase& Case : Cases) {
    EXPECT_EQ(Decode(Case.Bytes), Case.Keys) << testing::PrintToString(Case.Bytes);
    EXPECT_EQ(Decode(Case.Bytes, true), Case.Keys) << "byte by byte: " << testing::PrintToString(Case.Bytes);
  }
  TerminalKey Notch;
  Notch.Wheel = 1;
  EXPECT_EQ(TerminalKeystroke(Notch), 0) << "no keystroke for the program";
}

// The terminal's reports (the modes' DECRPM, the device attributes) are no
// keys; they are kept, as they came, until the host takes them.
TEST(TerminalInputTest, TheTerminalsReportsAreKeptApartForTheHost) {
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  const std::string Bytes = "x\x1b[?25;1$y\x1b[?62;22cy";
  for (char Byte : Bytes) Decoder.Feed(&Byte, 1, &Keys);
  EXPECT_EQ(Names(Keys), "'x' 'y'");
  EXPECT_EQ(Decoder.TakeReports(), "\x1b[?25;1$y\x1b[?62;22c");
  EXPECT_EQ(Decoder.TakeReports(), "") << "taken once";
  Decoder.Feed("\x1b[?6", 4, &Keys);
  EXPECT_TRUE(Decoder.HoldsReport());
  Decoder.Feed("2c\x1b[", 4, &Keys);
  EXPECT_FALSE(Decoder.HoldsReport()) << "the start of a key's sequence";
}

}  // namespace

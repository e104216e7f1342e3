#include "host/common/Options.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/Excerpt.h"
#include "platform/Host.h"

namespace {

const char* const Usage =
    "Usage: meridox [OPTION]... [BACKGROUND [MENU]]\n"
    "A decibel calculator for radio amateurs. BACKGROUND and MENU are colour\n"
    "numbers 0-15 (decimal, or hexadecimal after '$').\n"
    "\n"
    "Hosts:\n"
    "  --window               run in a desktop window (the default with a display)\n"
    "  --terminal             run in this terminal\n"
    "  --keys KEYS            run without a screen: type KEYS, then dump the screen\n"
    "  --keys-file FILE       the same, the keys read from FILE (" MERIDOX_KEY_SCRIPT_LIMIT_TEXT
    " at most)\n"
    "\n"
    "Calculations without a screen:\n"
    "  --calc CALC [SETTING]...  print one calculation's result; CALC is a menu key\n"
    "                         (1-9, A-C) or a name from '--calc list'; a SETTING is\n"
    "                         VALUE for field 1 or N=VALUE for field N, typed into\n"
    "                         the field and confirmed with Enter, in order\n"
    "  --calc -               one calculation per line of standard input; every\n"
    "                         record names its line (\"line\": N in JSON), and a\n"
    "                         bad line gives an error record in its place\n"
    "  --calc list            the calculators: key, name and title\n"
    "  --format text|json|tsv how --calc prints results and the list (text)\n"
    "\n"
    "Ctrl-C or Ctrl-Ins copies the calculator's results (in the main menu the\n"
    "screen) to the clipboard.\n"
    "\n"
    "Window:   --scale N (1-16), --fullscreen; Alt-Enter switches full screen on\n"
    "          and off, Ctrl-Shift-V types the clipboard's text\n"
    "Terminal: --colours 24|256|16; Ctrl-F then 1-9, 0, -, = types F1-F12. With\n"
    "          fewer than 30 rows (12 at least) it shows part of the screen,\n"
    "          following the menu's bar, the field edited or the help page's top;\n"
    "          the mouse wheel and F8 scroll it. In tmux the copy keys reach the\n"
    "          clipboard with 'set -g set-clipboard on' in ~/.tmux.conf\n"
    "\n"
    "Script host (with --keys):\n"
    "  --screen-text FILE     the screen's characters, one line per row ('-': stdout)\n"
    "  --screen-attrs FILE    each cell's foreground and background colour index\n"
    "  --screenshot FILE.png  the picture as shown\n"
    "  --audio FILE.wav       what the speaker played, over the run's virtual time\n"
    "  --clipboard FILE       what the copy keys put on the clipboard last\n"
    "  --clock HH:MM:SS       time of day at start (12:00:00)\n"
    "  --dos-version M.NN     DOS version the program sees, 0-255 each (7.10)\n"
    "  --display-code N       display combination code 0-255 (8: VGA colour)\n"
    "  --start-rows N         rows of the screen it starts from: 25, 43 or 50 (25)\n"
    "\n"
    "Key scripts: characters as typed on a US keyboard, and in angle brackets\n"
    "<Enter> <Esc> <Tab> <Backspace> <Space> <Ins> <Del> <Home> <End> <PgUp> <PgDn>\n"
    "<Up> <Down> <Left> <Right>, <KP-Up> and the other keypad keys with Num Lock off,\n"
    "<F1>..<F12>, <Alt-A>..<Alt-Z>, <Ctrl-A>..<Ctrl-Z>, <Ctrl-Ins>, held keys\n"
    "<RShift> <RCtrl> <RAlt> <LCtrl> <LAlt> <CapsLock> <NumLock> <ScrollLock>\n"
    "<SysRq>, <Wait N> for N ticks without a key (at most 1573040, a day), and <<\n"
    "for '<'.\n"
    "\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the version\n"
    "\n"
    "Exit status:\n"
    "  0      the program ended by Alt-X, a signal or the window's close\n"
    "  1      the program file is altered, a --calc entry rejected, or a dump failed\n"
    "  2      DOS older than 4.0, a bad command line, or no window or terminal\n"
    "  3      no VGA colour display\n"
    "  other  a run-time error, by its number (101 disk write, 200 division by 0)\n";

const char* const Licence =
    "Licence: GNU General Public License, version 2 or (at your option) any later version.\n"
    "This is free software: you may change and share it. There is NO WARRANTY, to the extent permitted by law.\n";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "meridox: %s\nTry 'meridox --help' for more information.\n", Message.c_str());
  return 2;
}

// Writes Text to standard output and ends: status 0, or 1 with a message
// when it could not be written (a full disk, a closed pipe).
int PrintAndEnd(const std::string& Text) {
  bool Written = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) Written = false;
  if (Written) return 0;
  std::fprintf(stderr, "meridox: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// A decimal number of digits alone (no sign, no blanks) within Low..High.
bool ParseNumber(const std::string& Text, long Low, long High, long* Value) {
  if (Text.empty() || Text.size() > 9 || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  long Number = std::strtol(Text.c_str(), nullptr, 10);
  if (Number < Low || Number > High) return false;
  *Value = Number;
  return true;
}

// Text cut at each Separator into exactly Count numbers, each within its
// Low..High.
bool ParseNumbers(const std::string& Text, char Separator, int Count, const long* Low, const long* High, long* Values) {
  size_t From = 0;
  for (int i = 0; i < Count; ++i) {
    size_t To = i + 1 < Count ? Text.find(Separator, From) : Text.size();
    if (To == std::string::npos || !ParseNumber(Text.substr(From, To - From), Low[i], High[i], &Values[i]))
      return false;
    From = To + 1;
  }
  return true;
}

// The message for a bad value of an option: its name, what it takes, and
// the value as given.
int BadValue(const std::string& Name, const char* Wanted, const std::string& Value) {
  return Fail("option '" + Name + "' wants " + Wanted + ", not '" + Excerpt(Value) + "'");
}

// One option as it is read: its name and, with "--name=value" or as the next
// argument, its value.
class OptionReader {
 public:
  OptionReader(int argc, char** argv, int* At, const std::string& Argument) : argc(argc), argv(argv), At(At) {
    Name = Argument;
    if (size_t Equals = Argument.find('='); Equals != std::string::npos) {
      Name = Argument.substr(0, Equals);
      InlineValue = Argument.substr(Equals + 1);
      HasInlineValue = true;
    }
  }

  std::string Name;

  // Whether the option was given as "--name=value": an error for an option
  // that takes no value, with the message given.
  bool GivenAValue() const {
    if (HasInlineValue) Fail("option '" + Excerpt(Name) + "' takes no value");
    return HasInlineValue;
  }

  // The option's value into Out; false, with the message given, when there
  // is none.
  bool NeedsValue(std::string* Out) {
    if (HasInlineValue) {
      *Out = InlineValue;
      return true;
    }
    if (*At + 1 < argc) {
      *Out = argv[++*At];
      return true;
    }
    Fail("option '" + Excerpt(Name) + "' needs a value");
    return false;
  }

 private:
  int argc;
  char** argv;
  int* At;
  std::string InlineValue;
  bool HasInlineValue = false;
};

// What a reading of one option ends in: the next argument, an option of
// another group, or the exit status to end with.
constexpr int GoOn = -1, NotThisGroup = -2;

// The option that chose the host (the mode) so far, for the message when
// another chooses a different one.
std::string ModeChosenBy;

// The host Kind chosen by the option Name: an error when an earlier option
// chose another, as the two cannot both be done. The same one again (the
// last of --keys and --keys-file counts) is no error.
int ChooseHost(Options::HostKind Kind, const std::string& Name, Options* Parsed) {
  if (Parsed->HostChoice != Options::Automatic && Parsed->HostChoice != Kind)
    return Fail(ModeChosenBy + " and " + Name + " cannot be used together");
  Parsed->HostChoice = Kind;
  ModeChosenBy = Name;
  return GoOn;
}

// The options without a value.
int ParseFlag(OptionReader& Option, Options* Parsed) {
  const std::string& Name = Option.Name;
  static const char* const Flags[] = {"--help", "--version", "--window", "--terminal", "--fullscreen"};
  bool Known = false;
  for (const char* Each : Flags) Known = Known || Name == Each;
  if (!Known) return NotThisGroup;
  if (Option.GivenAValue()) return 2;
  if (Name == "--help") return PrintAndEnd(Usage);
  if (Name == "--version") return PrintAndEnd(std::string("meridox " MERIDOX_VERSION "\n") + Licence);
  if (Name == "--fullscreen") {
    Parsed->Fullscreen = true;
    return GoOn;
  }
  return ChooseHost(Name == "--window" ? Options::Window : Options::Terminal, Name, Parsed);
}

// The script host's files to write, which need --keys or --keys-file.
struct DumpFile {
  const char* Name;
  std::string Options::*File;
};
// clang-format off
const DumpFile DumpFiles[] = {
    {"--screen-text",  &Options::ScreenTextFile},
    {"--screen-attrs", &Options::ScreenAttrsFile},
    {"--screenshot",   &Options::ScreenshotFile},
    {"--audio",        &Options::AudioFile},
    {"--clipboard",    &Options::ClipboardFile},
    // For tests, left out of --help: every calculator's values and limits
    // texts at the end of the run, one field a line.
    {"--dump-fields",  &Options::FieldsFile},
};
// clang-format on

// The options whose value is a text: the keys, the calculation, its format
// and the dump files.
int ParseText(OptionReader& Option, Options* Parsed) {
  const std::string& Name = Option.Name;
  if (Name == "--keys") {
    if (!Option.NeedsValue(&Parsed->Keys)) return 2;
    Parsed->KeysFile.clear();  // the last of --keys and --keys-file counts
    return ChooseHost(Options::Script, Name, Parsed);
  } else if (Name == "--keys-file") {
    if (!Option.NeedsValue(&Parsed->KeysFile)) return 2;
    Parsed->Keys.clear();  // opened by the script host, which reports a file it cannot read
    return ChooseHost(Options::Script, Name, Parsed);
  } else if (Name == "--calc") {
    if (!Option.NeedsValue(&Parsed->Calculator)) return 2;
    return ChooseHost(Options::Calculate, Name, Parsed);
  } else if (Name == "--format") {
    if (!Option.NeedsValue(&Parsed->Format)) return 2;
    if (Parsed->Format != "text" && Parsed->Format != "json" && Parsed->Format != "tsv")
      return Fail("--format wants text, json or tsv, not '" + Excerpt(Parsed->Format) + "'");
  } else {
    for (const DumpFile& Dump : DumpFiles)
      if (Name == Dump.Name) return Option.NeedsValue(&(Parsed->*Dump.File)) ? GoOn : 2;
    return NotThisGroup;
  }
  return GoOn;
}

// The options whose value is checked: the clock, the machine's settings,
// the window's scale and the terminal's colours.
int ParseCheckedValue(OptionReader& Option, Options* Parsed) {
  const std::string& Name = Option.Name;
  static const char* const Checked[] = {"--clock", "--dos-version", "--display-code", "--start-rows",
                                        "--scale", "--colours",     "--colors"};
  bool Known = false;
  for (const char* Each : Checked) Known = Known || Name == Each;
  if (!Known) return NotThisGroup;
  std::string Text;
  long Number;
  if (!Option.NeedsValue(&Text)) return 2;
  if (Name == "--clock") {
    const long Low[3] = {0, 0, 0}, High[3] = {23, 59, 59};
    long Time[3];
    if (!ParseNumbers(Text, ':', 3, Low, High, Time))
      return BadValue(Name, "HH:MM:SS (hours 0-23, minutes and seconds 0-59)", Text);
    Parsed->StartSeconds = static_cast<int>(Time[0] * 3600 + Time[1] * 60 + Time[2]);
  } else if (Name == "--dos-version") {
    const long Low[2] = {0, 0}, High[2] = {255, 255};
    long Version[2];
    if (!ParseNumbers(Text, '.', 2, Low, High, Version)) return BadValue(Name, "MAJOR.MINOR (each 0-255)", Text);
    Machine.DosMajor = static_cast<uint8_t>(Version[0]);
    Machine.DosMinor = static_cast<uint8_t>(Version[1]);
  } else if (Name == "--display-code") {
    if (!ParseNumber(Text, 0, 255, &Number)) return BadValue(Name, "a number 0-255", Text);
    Machine.DisplayCode = static_cast<uint8_t>(Number);
  } else if (Name == "--start-rows") {
    if (!ParseNumber(Text, 25, 50, &Number) || (Number != 25 && Number != 43 && Number != 50))
      return BadValue(Name, "25, 43 or 50", Text);
    Machine.StartRows = static_cast<uint8_t>(Number);
  } else if (Name == "--scale") {
    if (!ParseNumber(Text, 1, 16, &Number)) return BadValue(Name, "a number 1-16", Text);
    Parsed->Scale = static_cast<int>(Number);
  } else {  // --colours, --colors
    if (!ParseNumber(Text, 16, 256, &Number) || (Number != 16 && Number != 24 && Number != 256))
      return BadValue(Name, "24, 256 or 16", Text);
    Parsed->Colours = static_cast<int>(Number);
  }
  return GoOn;
}

// The options that only make sense with another.
int CheckCombinations(const Options& Parsed) {
  bool ScriptOnly = false;
  for (const DumpFile& Dump : DumpFiles) ScriptOnly = ScriptOnly || !(Parsed.*Dump.File).empty();
  if (ScriptOnly && Parsed.HostChoice != Options::Script) return Fail("the dump options need --keys or --keys-file");
  if (Parsed.Format != "text" && Parsed.HostChoice != Options::Calculate) return Fail("--format needs --calc");
  return GoOn;
}

}  // namespace

int ParseOptions(int argc, char** argv, Options* Parsed) {
  bool OptionsEnded = false;
  ModeChosenBy.clear();
  for (int i = 1; i < argc; ++i) {
    std::string Argument = argv[i];
    // The short forms users expect; a dash and a letter is an option, known
    // or not, while a dash and anything else (a negative colour number)
    // stays a colour number.
    if (!OptionsEnded && (Argument == "-h" || Argument == "-V")) Argument = Argument == "-h" ? "--help" : "--version";
    if (!OptionsEnded && Argument.size() > 1 && Argument[0] == '-' &&
        std::isalpha(static_cast<unsigned char>(Argument[1])))
      return Fail("unknown option '" + Excerpt(Argument) + "'");
    if (OptionsEnded || Argument.rfind("--", 0) != 0) {
      Parsed->Positional.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      OptionsEnded = true;
      continue;
    }
    OptionReader Option(argc, argv, &i, Argument);
    int Status = NotThisGroup;
    for (auto Group : {ParseFlag, ParseText, ParseCheckedValue})
      if (Status == NotThisGroup) Status = Group(Option, Parsed);
    if (Status == NotThisGroup) return Fail("unknown option '" + Excerpt(Option.Name) + "'");
    if (Status != GoOn) return Status;
  }
  if (int Status = CheckCombinations(*Parsed); Status != GoOn) return Status;
  Machine.Arguments = Parsed->Positional;
  return -1;
}

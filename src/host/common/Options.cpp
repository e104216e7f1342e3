#include "host/common/Options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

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
    "  --keys-file FILE       the same, with the keys read from FILE\n"
    "\n"
    "Calculations without a screen:\n"
    "  --calc CALC [SETTING]...  print one calculation's result; CALC is a menu key\n"
    "                         (1-9, A-C) or a name from '--calc list'; a SETTING is\n"
    "                         VALUE for field 1 or N=VALUE for field N, typed into\n"
    "                         the field and confirmed with Enter, in order\n"
    "  --calc -               one calculation per line of standard input\n"
    "  --calc list            the calculators: key, name and title\n"
    "  --format text|json|tsv how --calc prints results (text)\n"
    "\n"
    "Ctrl-C or Ctrl-Ins copies the calculator's results (in the main menu the\n"
    "screen) to the clipboard.\n"
    "\n"
    "Window:   --scale N, --fullscreen\n"
    "Terminal: --colours 24|256|16; Ctrl-F then 1-9, 0, -, = types F1-F12\n"
    "\n"
    "Script host (with --keys):\n"
    "  --screen-text FILE     the screen's characters, one line per row ('-': stdout)\n"
    "  --screen-attrs FILE    each cell's foreground and background colour index\n"
    "  --screenshot FILE.png  the picture as shown\n"
    "  --audio FILE.wav       what the speaker played, over the run's virtual time\n"
    "  --clipboard FILE       what the copy keys put on the clipboard last\n"
    "  --clock HH:MM:SS       time of day at start (12:00:00)\n"
    "  --dos-version M.NN     DOS version the program sees (7.10)\n"
    "  --display-code N       display combination code (8: VGA colour)\n"
    "  --start-rows N         text rows of the screen the program starts from (25)\n"
    "\n"
    "Key scripts: characters as typed on a US keyboard, and in angle brackets\n"
    "<Enter> <Esc> <Tab> <Backspace> <Space> <Ins> <Del> <Home> <End> <PgUp> <PgDn>\n"
    "<Up> <Down> <Left> <Right>, <KP-Up> and the other keypad keys with Num Lock off,\n"
    "<F1>..<F12>, <Alt-A>..<Alt-Z>, <Ctrl-A>..<Ctrl-Z>, <Ctrl-Ins>, held keys\n"
    "<RShift> <RCtrl> <RAlt> <LCtrl> <LAlt> <CapsLock> <NumLock> <ScrollLock>\n"
    "<SysRq>, <Wait N> for N ticks without a key, and << for '<'.\n"
    "\n"
    "  -h, --help             show this help\n"
    "  -V, --version          show the version\n";

const char* const Licence =
    "Licence: GNU General Public License, version 2 or (at your option) any later version.\n"
    "This is free software: you may change and share it. There is NO WARRANTY, to the extent permitted by law.\n";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "meridox: %s\nTry 'meridox --help' for more information.\n", Message.c_str());
  return 2;
}

bool ParseInt(const std::string& Text, int Low, int High, int* Value) {
  char* End = nullptr;
  long Number = std::strtol(Text.c_str(), &End, 10);
  if (Text.empty() || *End != '\0' || Number < Low || Number > High) return false;
  *Value = static_cast<int>(Number);
  return true;
}

// The options whose value is kept as given: the script host's dumps.
struct FileOption {
  const char* Name;
  std::string Options::*Field;
};
const FileOption FileOptions[] = {
    {"--screen-text", &Options::ScreenTextFile},
    {"--screen-attrs", &Options::ScreenAttrsFile},
    {"--screenshot", &Options::ScreenshotFile},
    {"--audio", &Options::AudioFile},
    {"--clipboard", &Options::ClipboardFile},
    // For tests, left out of --help: every calculator's values and limits
    // texts at the end of the run, one field a line.
    {"--dump-fields", &Options::FieldsFile},
};

// Whether Name is an option with a value.
bool TakesValue(const std::string& Name) {
  for (const FileOption& Option : FileOptions)
    if (Name == Option.Name) return true;
  for (const char* Other : {"--keys", "--keys-file", "--calc", "--format", "--clock", "--dos-version", "--display-code",
                            "--start-rows", "--scale", "--colours", "--colors"})
    if (Name == Other) return true;
  return false;
}

// Sets what the option Name with Value asks for, the value already checked
// to be there; -1 to go on, else the status to end with.
int ApplyValue(const std::string& Name, const std::string& Value, Options* Parsed) {
  for (const FileOption& Option : FileOptions)
    if (Name == Option.Name) {
      Parsed->*Option.Field = Value;
      return -1;
    }
  int Number;
  char Extra;
  if (Name == "--keys") {
    Parsed->Keys = Value;
    Parsed->HostChoice = Options::Script;
  } else if (Name == "--calc") {
    Parsed->Calculator = Value;
    Parsed->HostChoice = Options::Calculate;
  } else if (Name == "--format") {
    if (Value != "text" && Value != "json" && Value != "tsv")
      return Fail("--format wants text, json or tsv, not '" + Value + "'");
    Parsed->Format = Value;
  } else if (Name == "--keys-file") {
    std::ifstream In(Value, std::ios::binary);
    if (!In) return Fail("cannot read key file '" + Value + "'");
    Parsed->Keys.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    Parsed->HostChoice = Options::Script;
  } else if (Name == "--clock") {
    int Hour, Minute, Second;
    if (std::sscanf(Value.c_str(), "%d:%d:%d%c", &Hour, &Minute, &Second, &Extra) != 3 || Hour < 0 || Hour > 23 ||
        Minute < 0 || Minute > 59 || Second < 0 || Second > 59)
      return Fail("--clock wants HH:MM:SS, not '" + Value + "'");
    Parsed->StartSeconds = Hour * 3600 + Minute * 60 + Second;
  } else if (Name == "--dos-version") {
    int Major, Minor;
    if (std::sscanf(Value.c_str(), "%d.%d%c", &Major, &Minor, &Extra) != 2 || Major < 0 || Major > 9 || Minor < 0 ||
        Minor > 99)
      return Fail("--dos-version wants M.NN, not '" + Value + "'");
    Machine.DosMajor = static_cast<uint8_t>(Major);
    Machine.DosMinor = static_cast<uint8_t>(Minor);
  } else if (Name == "--display-code") {
    if (!ParseInt(Value, 0, 255, &Number)) return Fail("--display-code wants a number 0-255");
    Machine.DisplayCode = static_cast<uint8_t>(Number);
  } else if (Name == "--start-rows") {
    if (!ParseInt(Value, 25, 50, &Number) || (Number != 25 && Number != 43 && Number != 50))
      return Fail("--start-rows wants 25, 43 or 50");
    Machine.StartRows = static_cast<uint8_t>(Number);
  } else if (Name == "--scale") {
    if (!ParseInt(Value, 1, 16, &Parsed->Scale)) return Fail("--scale wants a number 1-16");
  } else if (Name == "--colours" || Name == "--colors") {
    if (!ParseInt(Value, 16, 256, &Parsed->Colours) ||
        (Parsed->Colours != 16 && Parsed->Colours != 24 && Parsed->Colours != 256))
      return Fail("--colours wants 24, 256 or 16");
  } else {
    return Fail("unknown option '" + Name + "'");
  }
  return -1;
}

// Sets what the option Name without a value asks for; -1 to go on, -2 when
// Name is not such an option, else the status to end with.
int ApplyFlag(const std::string& Name, Options* Parsed) {
  if (Name == "--help") {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (Name == "--version") {
    std::printf("meridox %s\n%s", MERIDOX_VERSION, Licence);
    return 0;
  }
  if (Name == "--window" || Name == "--terminal") {
    Parsed->HostChoice = Name == "--window" ? Options::Window : Options::Terminal;
    return -1;
  }
  if (Name == "--fullscreen") {
    Parsed->Fullscreen = true;
    return -1;
  }
  return -2;
}

}  // namespace

int ParseOptions(int argc, char** argv, Options* Parsed) {
  bool OptionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string Argument = argv[i];
    // The short forms users expect; any other text after one '-', such as a
    // negative colour number, stays a colour number.
    if (!OptionsEnded && (Argument == "-h" || Argument == "-V")) Argument = Argument == "-h" ? "--help" : "--version";
    if (OptionsEnded || Argument.rfind("--", 0) != 0) {
      Parsed->Positional.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      OptionsEnded = true;
      continue;
    }
    std::string Name = Argument, Value;
    size_t Equals = Argument.find('=');
    if (Equals != std::string::npos) {
      Name = Argument.substr(0, Equals);
      Value = Argument.substr(Equals + 1);
    }
    int Status = ApplyFlag(Name, Parsed);
    if (Status == -2) {
      if (Equals == std::string::npos) {
        if (i + 1 >= argc)
          return Fail(TakesValue(Name) ? "option '" + Name + "' needs a value" : "unknown option '" + Name + "'");
        Value = argv[++i];
      }
      Status = ApplyValue(Name, Value, Parsed);
    }
    if (Status >= 0) return Status;
  }
  bool ScriptOnly = !Parsed->ScreenTextFile.empty() || !Parsed->ScreenAttrsFile.empty() ||
                    !Parsed->ScreenshotFile.empty() || !Parsed->AudioFile.empty() || !Parsed->FieldsFile.empty() ||
                    !Parsed->ClipboardFile.empty();
  if (ScriptOnly && Parsed->HostChoice != Options::Script) return Fail("the dump options need --keys or --keys-file");
  if (Parsed->Format != "text" && Parsed->HostChoice != Options::Calculate) return Fail("--format needs --calc");
  Machine.Arguments = Parsed->Positional;
  return -1;
}

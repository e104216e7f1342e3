#include "host/common/Options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Machine.h"

#ifndef MERIDOX_VERSION
#define MERIDOX_VERSION "8.1.0"
#endif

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
    "  --help                 show this help\n"
    "  --version              show the version\n";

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

}  // namespace

int ParseOptions(int argc, char** argv, Options* Parsed) {
  bool OptionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string Argument = argv[i];
    if (OptionsEnded || Argument.rfind("--", 0) != 0) {
      Parsed->Positional.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      OptionsEnded = true;
      continue;
    }
    std::string Name = Argument, Value;
    bool HasInlineValue = false;
    if (size_t Equals = Argument.find('='); Equals != std::string::npos) {
      Name = Argument.substr(0, Equals);
      Value = Argument.substr(Equals + 1);
      HasInlineValue = true;
    }
    auto TakeValue = [&](std::string* Out) {
      if (HasInlineValue) {
        *Out = Value;
        return true;
      }
      if (i + 1 >= argc) return false;
      *Out = argv[++i];
      return true;
    };
    auto NeedsValue = [&](std::string* Out) {
      if (TakeValue(Out)) return true;
      Fail("option '" + Name + "' needs a value");
      return false;
    };
    std::string Text;
    int Number;
    if (Name == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    } else if (Name == "--version") {
      std::printf("meridox %s\n", MERIDOX_VERSION);
      return 0;
    } else if (Name == "--window" || Name == "--terminal") {
      Parsed->HostChoice = Name == "--window" ? Options::Window : Options::Terminal;
    } else if (Name == "--keys") {
      if (!NeedsValue(&Parsed->Keys)) return 2;
      Parsed->HostChoice = Options::Script;
    } else if (Name == "--keys-file") {
      if (!NeedsValue(&Text)) return 2;
      std::ifstream In(Text, std::ios::binary);
      if (!In) return Fail("cannot read key file '" + Text + "'");
      Parsed->Keys.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
      Parsed->HostChoice = Options::Script;
    } else if (Name == "--screen-text") {
      if (!NeedsValue(&Parsed->ScreenTextFile)) return 2;
    } else if (Name == "--screen-attrs") {
      if (!NeedsValue(&Parsed->ScreenAttrsFile)) return 2;
    } else if (Name == "--screenshot") {
      if (!NeedsValue(&Parsed->ScreenshotFile)) return 2;
    } else if (Name == "--audio") {
      if (!NeedsValue(&Parsed->AudioFile)) return 2;
    } else if (Name == "--clipboard") {
      if (!NeedsValue(&Parsed->ClipboardFile)) return 2;
    } else if (Name == "--calc") {
      if (!NeedsValue(&Parsed->Calculator)) return 2;
      Parsed->HostChoice = Options::Calculate;
    } else if (Name == "--format") {
      if (!NeedsValue(&Parsed->Format)) return 2;
      if (Parsed->Format != "text" && Parsed->Format != "json" && Parsed->Format != "tsv")
        return Fail("--format wants text, json or tsv, not '" + Parsed->Format + "'");
    } else if (Name == "--dump-fields") {
      // For tests, left out of --help: every calculator's values and limits
      // texts at the end of the run, one field a line.
      if (!NeedsValue(&Parsed->FieldsFile)) return 2;
    } else if (Name == "--clock") {
      if (!NeedsValue(&Text)) return 2;
      int Hour, Minute, Second;
      char Extra;
      if (std::sscanf(Text.c_str(), "%d:%d:%d%c", &Hour, &Minute, &Second, &Extra) != 3 || Hour < 0 || Hour > 23 ||
          Minute < 0 || Minute > 59 || Second < 0 || Second > 59)
        return Fail("--clock wants HH:MM:SS, not '" + Text + "'");
      Parsed->StartSeconds = Hour * 3600 + Minute * 60 + Second;
    } else if (Name == "--dos-version") {
      if (!NeedsValue(&Text)) return 2;
      int Major, Minor;
      char Extra;
      if (std::sscanf(Text.c_str(), "%d.%d%c", &Major, &Minor, &Extra) != 2 || Major < 0 || Major > 9 || Minor < 0 ||
          Minor > 99)
        return Fail("--dos-version wants M.NN, not '" + Text + "'");
      Machine.DosMajor = static_cast<uint8_t>(Major);
      Machine.DosMinor = static_cast<uint8_t>(Minor);
    } else if (Name == "--display-code") {
      if (!NeedsValue(&Text)) return 2;
      if (!ParseInt(Text, 0, 255, &Number)) return Fail("--display-code wants a number 0-255");
      Machine.DisplayCode = static_cast<uint8_t>(Number);
    } else if (Name == "--start-rows") {
      if (!NeedsValue(&Text)) return 2;
      if (!ParseInt(Text, 25, 50, &Number) || (Number != 25 && Number != 43 && Number != 50))
        return Fail("--start-rows wants 25, 43 or 50");
      Machine.StartRows = static_cast<uint8_t>(Number);
    } else if (Name == "--scale") {
      if (!NeedsValue(&Text)) return 2;
      if (!ParseInt(Text, 1, 16, &Parsed->Scale)) return Fail("--scale wants a number 1-16");
    } else if (Name == "--fullscreen") {
      Parsed->Fullscreen = true;
    } else if (Name == "--colours" || Name == "--colors") {
      if (!NeedsValue(&Text)) return 2;
      if (!ParseInt(Text, 16, 256, &Parsed->Colours) ||
          (Parsed->Colours != 16 && Parsed->Colours != 24 && Parsed->Colours != 256))
        return Fail("--colours wants 24, 256 or 16");
    } else {
      return Fail("unknown option '" + Name + "'");
    }
  }
  bool ScriptOnly = !Parsed->ScreenTextFile.empty() || !Parsed->ScreenAttrsFile.empty() ||
                    !Parsed->ScreenshotFile.empty() || !Parsed->AudioFile.empty() || !Parsed->FieldsFile.empty() ||
                    !Parsed->ClipboardFile.empty();
  if (ScriptOnly && Parsed->HostChoice != Options::Script)
    return Fail("the dump options need --keys or --keys-file");
  if (Parsed->Format != "text" && Parsed->HostChoice != Options::Calculate) return Fail("--format needs --calc");
  Machine.Arguments = Parsed->Positional;
  return -1;
}

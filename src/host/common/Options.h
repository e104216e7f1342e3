// The command line of meridox, parsed once by main and read by the hosts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most a key script (--keys-file) may hold: generous for any session (the
// longest soak runs a few megabytes, the longest test scripts about 100 MB).
// The script host's reader holds a piece at a time, so the bound is on the
// run, not on memory. Named in --help; enforced by the key-script reader.
constexpr size_t KeyScriptLimitBytes = 128 << 20;
#define MERIDOX_KEY_SCRIPT_LIMIT_TEXT "128 MiB"

struct Options {
  enum HostKind { Automatic, Script, Window, Terminal, Calculate } HostChoice = Automatic;
  std::string Keys;                     // --keys
  std::string KeysFile;                 // --keys-file, read as the program takes its keys
  std::string ScreenTextFile;           // --screen-text ("-" for standard output)
  std::string ScreenAttrsFile;          // --screen-attrs
  std::string ScreenshotFile;           // --screenshot
  std::string AudioFile;                // --audio
  std::string ClipboardFile;            // --clipboard
  std::string Calculator;               // --calc: a menu key or name, "list", or "-" for standard input
  std::string Format = "text";          // --format text|json|tsv
  std::string FieldsFile;               // --dump-fields (not in --help: a test aid)
  int StartSeconds = 12 * 3600;         // --clock
  int Scale = 0;                        // --scale (0: fit the desktop)
  bool Fullscreen = false;              // --fullscreen
  int Colours = 0;                      // --colours 24|256|16 (0: from the terminal)
  std::vector<std::string> Positional;  // the colour numbers and anything after them
};

// Parses argv into Parsed and the machine settings. Returns -1 to go on, or
// the exit status to end with at once (0 after --help or --version, 2 after
// a bad option, with a message on standard error).
int ParseOptions(int argc, char** argv, Options* Parsed);

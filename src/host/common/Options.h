// The command line of meridox, parsed once by main and read by the hosts.
#pragma once

#include <string>
#include <vector>

struct Options {
  enum HostKind { Automatic, Script, Window, Terminal, Calculate } HostChoice = Automatic;
  std::string Keys;                     // --keys, or the contents of --keys-file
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

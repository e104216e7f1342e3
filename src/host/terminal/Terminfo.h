// What the terminfo entry of $TERM says about the terminal, read once as the
// terminal host starts.
#pragma once

// The answers to the four questions the terminal host asks of the entry;
// without an entry, the defaults below.
struct TerminfoEntry {
  bool Rgb = false;          // the RGB flag: 24-bit colour
  int Colours = -1;          // the colors number (-1 without an entry, or without the number)
  bool AutoWrap = true;      // the automatic-margins flag (am): wraps at the right margin, as a terminal starts
  bool Clipboard = false;    // the Ms string: the terminal takes the clipboard's text in the OSC 52 sequence
  bool CursorStyle = false;  // the Ss string: the terminal can set the cursor's style (DECSCUSR)
};

// Looks the terminal on standard output up in the terminfo database (one
// setupterm, whose entry is freed again). Called by CreateTerminalHost: the
// colour depth, the copy keys' OSC 52, the program's cursor as the
// terminal's own and the wrap given back all follow from it.
TerminfoEntry ReadTerminfo();

// The terminal's line discipline while the program has it: raw input, one
// byte at a time, no echo, no signals from keys, output as written.
#pragma once

#include <termios.h>

// Saved, the terminal's modes as found, made raw: no break, parity, CR/NL or
// flow control handling of input, no output processing, no echo, line
// editing, signal keys or extensions, 8-bit characters, a read returning
// each byte as it comes. Called by CreateTerminalHost.
termios RawModesOf(const termios& Saved);

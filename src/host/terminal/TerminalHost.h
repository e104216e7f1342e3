// The terminal host: the program full screen in the terminal it was started
// from, for machines without a display. The screen is drawn with Unicode
// characters in colour, keys come from the terminal's byte sequences, and the
// terminal is always given back as it was found.
#pragma once

#include <memory>
#include <string>

#include "host/common/Options.h"
#include "platform/Host.h"

// Takes over the terminal on standard input and output: saves its modes,
// installs the signal handlers that end the program (SIGINT, SIGTERM,
// SIGHUP) or give the terminal back before a crash goes on, switches it to
// raw input, asks how its cursor and wrap are (the answers come later, with
// the keys) and takes the alternate screen and keypad-transmit mode. Returns
// null with Error set when standard input and output are not a terminal. Called by main
// through the terminal module's entry (TerminalModule.cpp).
std::unique_ptr<Host> CreateTerminalHost(const Options& Settings, std::string* Error);

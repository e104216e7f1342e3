// Taking the terminal and giving it back: its modes as found and the raw
// ones, the sequences that take its screen and give it back, and whether the
// program has it now. Kept as the signal handlers need it, for
// async-signal-safe calls only, so that every end gives the terminal back.
#pragma once

#include <cstddef>
#include <string>

// Where the terminal is: keys come from standard input, the screen goes to
// standard output.
constexpr int TerminalInputFd = 0, TerminalOutputFd = 1;

// Reads the terminal's modes, to give them back as they were, and makes the
// raw ones from them. False, with errno set, when they cannot be read.
// Called by CreateTerminalHost.
bool SaveTerminalModes();

// Switches the terminal to the raw modes, writing nothing, for the
// start-up's questions: from here on GiveTerminalBack restores the saved
// modes. Called by CreateTerminalHost, with the signal handlers installed.
void TakeModes();

// Takes the screen as well, with the sequences that take it (Enter) and give
// it back (Restore), each held in a buffer of its own (a longer one is cut).
// Signals are held off meanwhile, so that a handler finds either the modes
// alone taken or everything. Called by CreateTerminalHost after TakeModes.
void TakeScreen(const std::string& Enter, const std::string& Restore);

// Replaces the sequence that gives the screen back (once the terminal has
// told how its cursor and wrap were), signals held off meanwhile. Called by
// the terminal host.
void SetRestoringSequence(const std::string& Restore);

// Takes the terminal (again): raw modes, then the entering sequence.
// Async-signal-safe. Called by TakeScreen, and by the stop handler when the
// program continues.
void TakeTerminal();

// Gives the terminal back, if the program has it: the restoring sequence,
// then the saved modes. Async-signal-safe. Called by the terminal host as it
// finishes, by the handlers of the signals that end the process or stop it,
// and at exit.
void GiveTerminalBack();

// Whether the program has the terminal, so that what it writes shows. Used
// by the terminal host.
bool TerminalIsTaken();

// Writes Length bytes of Data to the terminal, going on after an
// interruption; a terminal that is gone takes nothing more.
// Async-signal-safe. Used by the terminal host and GiveTerminalBack.
void WriteToTerminal(const char* Data, size_t Length);

// Has the terminal given back at the process's exit too (once, however often
// called). Called by CreateTerminalHost.
void GiveBackAtExit();

// The signals the terminal host handles: those that end the program (SIGINT,
// SIGTERM, SIGHUP) end it as Alt-X does; every other one that ends the
// process gives the terminal back first; a stop gives it back while stopped;
// a change of size is noted. The handlers wake a waiting poll through a pipe.
#pragma once

#include <string>

// Makes the pipe through which the handlers wake a waiting poll (once).
// False with Error set when it cannot. Called by CreateTerminalHost.
bool OpenWakePipe(std::string* Error);

// Forgets any signal noted before, then installs the handlers, keeping the
// actions that were there before. Called by CreateTerminalHost before it
// changes the terminal's first mode.
void InstallSignalHandlers();

// Puts the actions that were there before back. Called by the terminal host
// as it finishes.
void RemoveSignalHandlers();

// Whether an ending signal came (or the size changed, or the process was
// stopped and continued) since the last call, which forgets it. Called by the
// terminal host before each look at its input.
bool TakeEndRequest();
bool TakeSizeChange();
bool TakeResume();

// The end of the wake-up pipe a poll watches, and the emptying of it once
// the poll has woken. Used by the terminal host.
int WakeFd();
void DrainWake();

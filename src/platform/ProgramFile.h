// The check that the program's own executable file is unaltered.
#pragma once

enum ProgramFileState {
  ProgramFileIntact,     // the file matches its stamp
  ProgramFileAltered,    // the file differs from its stamp, is cut short, or the build left it unstamped
  ProgramFileUnchecked,  // the file cannot be read (execute-only, no path to it): nothing to compare
};

// Finds the file the running program was loaded from among Candidates (paths
// tried in turn; a path whose file has other program headers or another stamp
// than the running program is some other file, such as the dynamic loader
// that started it) and compares its loaded image with the stamp. Reads the
// file in small pieces; allocates nothing. Called by start-up (through
// CheckProgramFile) and by the tests.
ProgramFileState CheckProgramFileAt(const char* const* Candidates, int Count);

// CheckProgramFileAt for the program's own paths: /proc/self/exe, then the
// path it was started by. Called by start-up.
ProgramFileState CheckProgramFile();

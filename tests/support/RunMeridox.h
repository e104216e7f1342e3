// Runs the meridox executable as a user would, for the screen tests.
#pragma once

#include <string>
#include <vector>

struct RunResult {
  int Status = -1;        // exit status, or -1 when it did not exit normally
  std::string Output;     // standard output
  std::string Errors;     // standard error
  double CpuSeconds = 0;  // user and system time it took
};

// Whether the program runs under an emulator: a cross build's tests, which
// start it through MERIDOX_EMULATOR.
inline bool ProgramEmulated() { return MERIDOX_EMULATOR[0] != 0; }

// Runs meridox with Arguments (no shell), in WorkingDirectory when given.
RunResult RunMeridox(const std::vector<std::string>& Arguments, const std::string& WorkingDirectory = "",
                     const std::string& Executable = MERIDOX_EXE);

// The same with standard output going to OutputPath (a file, /dev/full), not
// read back.
RunResult RunMeridoxWithOutput(const std::vector<std::string>& Arguments, const std::string& WorkingDirectory,
                               const std::string& OutputPath, const std::string& Executable = MERIDOX_EXE);

// Text cut into its lines, without the line ends.
std::vector<std::string> SplitLines(const std::string& Text);

// The screen text after typing Keys (extra arguments after them): the
// lines of --screen-text.
std::vector<std::string> ScreenAfter(const std::string& Keys, const std::vector<std::string>& Extra = {});

// The screen text of rows 0..28, without the clock's row, which moves on
// with every key.
std::vector<std::string> WithoutClock(const std::string& Keys, const std::vector<std::string>& Extra = {});

// The colour grid after typing Keys: per row, the cells' "FB" pairs.
std::vector<std::vector<std::string>> AttributesAfter(const std::string& Keys,
                                                      const std::vector<std::string>& Extra = {});

// Characters From..To (inclusive, counted in cells) of a UTF-8 screen line.
std::string Cells(const std::string& Line, int From, int To);

// The names in Directory, sorted.
std::vector<std::string> DirectoryEntries(const std::string& Directory);

// A temporary directory, removed with its contents when the object goes.
struct TemporaryDirectory {
  std::string Path;
  TemporaryDirectory();
  ~TemporaryDirectory();
};

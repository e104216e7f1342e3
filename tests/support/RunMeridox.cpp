/*
 * Runs the program, or another executable, to its end and hands back its exit status, output,
 * errors and processor time. The screen helpers build on this: they pass keys on the command line,
 * throw if anything came on standard error, and split the printed screen into rows or attribute
 * words. Standard output and error go to files, not pipes, so the child cannot block on a full
 * pipe while the parent waits, and they are read only after it has ended. Those files lie in a
 * temporary directory that lasts until the result is filled.
 */
#include "support/RunMeridox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Utf8.h"

extern char** environ;

namespace {

std::string ReadAll(int Descriptor) {
  std::string Text;
  char Buffer[65536];
  ssize_t Got;
  while ((Got = read(Descriptor, Buffer, sizeof Buffer)) > 0) Text.append(Buffer, static_cast<size_t>(Got));
  return Text;
}

}  // namespace

// Sorted because the iterator gives no fixed order; subdirectories are named but not entered.
std::vector<std::string> DirectoryEntries(const std::string& Directory) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Directory)) Names.push_back(Entry.path().filename());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// An empty line inside the text is kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) Lines.push_back(Line);
  return Lines;
}

// With an OutputPath the output stays in that file and Result.Output is left empty.
RunResult RunMeridoxWithOutput(const std::vector<std::string>& Arguments, const std::string& WorkingDirectory,
                               const std::string& OutputPath, const std::string& Executable) {
  TemporaryDirectory Scratch;
  std::string OutPath = OutputPath.empty() ? Scratch.Path + "/out" : OutputPath, ErrPath = Scratch.Path + "/err";
  // A cross build's program runs under the emulator, found on the PATH; a
  // program of this machine (the shell) runs as it is.
  std::string Emulator = MERIDOX_EMULATOR;
  bool OfThisMachine = Executable.rfind("/bin/", 0) == 0 || Executable.rfind("/usr/bin/", 0) == 0;
  std::vector<std::string> Words = {Executable};
  // The emulator becomes the program to start and Executable its first argument.
  if (!Emulator.empty() && !OfThisMachine) Words.insert(Words.begin(), Emulator);
  Words.insert(Words.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> Argv;
  for (auto& Word : Words) Argv.push_back(Word.data());
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so a relative OutputPath is opened from the
  // caller's directory, before the change to WorkingDirectory.
  if (!WorkingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&Actions, WorkingDirectory.c_str());
  pid_t Child;
  int Spawned = posix_spawnp(&Child, Words[0].c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // posix_spawnp returns its error number, and no child is left to wait for.
  if (Spawned != 0) throw std::runtime_error("cannot start " + Executable);
  int WaitStatus = 0;
  rusage Usage = {};
  // wait4 rather than waitpid, as it also gives the resource usage of this one child.
  wait4(Child, &WaitStatus, 0, &Usage);
  RunResult Result;
  // -1 stands for a child ended by a signal, which has no exit status.
  Result.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
  // User and system time together: 1 s + 250000 us and 0 s + 50000 us make 1.3.
  Result.CpuSeconds = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
                      static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
  int Out = OutputPath.empty() ? open(OutPath.c_str(), O_RDONLY) : -1, Err = open(ErrPath.c_str(), O_RDONLY);
  if (Out >= 0) Result.Output = ReadAll(Out);
  Result.Errors = ReadAll(Err);
  if (Out >= 0) close(Out);
  close(Err);
  return Result;
}

RunResult RunMeridox(const std::vector<std::string>& Arguments, const std::string& WorkingDirectory,
                     const std::string& Executable) {
  return RunMeridoxWithOutput(Arguments, WorkingDirectory, "", Executable);
}

// Only text on standard error throws; a non-zero exit status alone goes unnoticed here.
std::vector<std::string> ScreenAfter(const std::string& Keys, const std::vector<std::string>& Extra) {
  std::vector<std::string> Arguments = {"--keys", Keys, "--screen-text", "-"};
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  RunResult Result = RunMeridox(Arguments);
  if (!Result.Errors.empty()) throw std::runtime_error("meridox: " + Result.Errors);
  return SplitLines(Result.Output);
}

std::vector<std::string> WithoutClock(const std::string& Keys, const std::vector<std::string>& Extra) {
  auto Screen = ScreenAfter(Keys, Extra);
  // Drops the last row of a 30-row screen; a shorter one is left as it is.
  if (Screen.size() > 29) Screen.resize(29);
  return Screen;
}

std::vector<std::vector<std::string>> AttributesAfter(const std::string& Keys, const std::vector<std::string>& Extra) {
  std::vector<std::string> Arguments = {"--keys", Keys, "--screen-attrs", "-"};
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  RunResult Result = RunMeridox(Arguments);
  if (!Result.Errors.empty()) throw std::runtime_error("meridox: " + Result.Errors);
  std::vector<std::vector<std::string>> Grid;
  for (const auto& Line : SplitLines(Result.Output)) {
    std::vector<std::string> Row;
    std::istringstream In(Line);
    std::string Pair;
    while (In >> Pair) Row.push_back(Pair);
    // A blank line still adds an empty row, so that Grid's indices stay those of the screen.
    Grid.push_back(Row);
  }
  return Grid;
}

// From and To count characters from 0, both included, not bytes: cell 1 of "a\xc2\xb5" is the two
// bytes after the "a". A line that ends before To gives what there is.
std::string Cells(const std::string& Line, int From, int To) {
  std::string Result;
  int Cell = 0;
  for (size_t At = 0; At < Line.size() && Cell <= To;) {
    int32_t Character;
    size_t Length = Utf8Decode(Line.data(), Line.size(), At, &Character);
    // A length of 0 would never move At on; the remaining bytes count as one cell.
    if (Length == 0) Length = Line.size() - At;  // cut short at the end
    if (Cell >= From) Result += Line.substr(At, Length);
    At += Length;
    ++Cell;
  }
  return Result;
}

TemporaryDirectory::TemporaryDirectory() {
  // A writable array, since mkdtemp puts the name it chose in place of the X's.
  char Template[] = "/tmp/meridox-test-XXXXXX";
  if (!mkdtemp(Template)) throw std::runtime_error("mkdtemp failed");
  Path = Template;
}

TemporaryDirectory::~TemporaryDirectory() {
  // With an error code remove_all reports a failed removal there instead of throwing, which in a
  // destructor would end the test program.
  std::error_code Ignored;
  std::filesystem::remove_all(Path, Ignored);
}

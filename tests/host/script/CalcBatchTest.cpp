// A batch (--calc -) on the streams it may be given: input that cannot be
// read, that is non-blocking or comes line by line from a program waiting for
// each answer; output that is full, gone or past the file-size limit; lines
// with a NUL byte or too long to keep, also under a memory limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/RunMeridox.h"

namespace {

using Words = std::vector<std::string>;

// meridox --calc - (and Extra) started with its standard output and error on
// pipes of the test; InChild sets up standard input (and anything else) in
// the child before the program starts.
class BatchProcess {
 public:
  BatchProcess(const std::function<void()>& InChild, const Words& Extra = {}) {
    int Out[2], Err[2];
    if (pipe(Out) != 0 || pipe(Err) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      signal(SIGPIPE, SIG_DFL);
      dup2(Out[1], 1);
      dup2(Err[1], 2);
      for (int Descriptor : {Out[0], Out[1], Err[0], Err[1]}) close(Descriptor);
      InChild();
      Words Command = {MERIDOX_EXE, "--calc", "-"};
      if (ProgramEmulated()) Command.insert(Command.begin(), MERIDOX_EMULATOR);
      Command.insert(Command.end(), Extra.begin(), Extra.end());
      std::vector<char*> Argv;
      for (std::string& Word : Command) Argv.push_back(Word.data());
      Argv.push_back(nullptr);
      execvp(Argv[0], Argv.data());
      _exit(127);
    }
    close(Out[1]);
    close(Err[1]);
    Output = Out[0];
    Errors = Err[0];
  }

  ~BatchProcess() {
    if (Pid > 0 && !Waited) kill(Pid, SIGKILL), waitpid(Pid, nullptr, 0);
    if (Output >= 0) close(Output);
    if (Errors >= 0) close(Errors);
  }

  // Reads standard output until it holds Lines more line feeds than before,
  // or Seconds pass; what came.
  std::string ReadLines(int Lines, double Seconds) {
    std::string Text;
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    while (Lines > 0) {
      int Left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count());
      pollfd Poll = {Output, POLLIN, 0};
      if (Left <= 0 || poll(&Poll, 1, Left) <= 0) break;
      char Buffer[4096];
      ssize_t Got = read(Output, Buffer, sizeof Buffer);
      if (Got <= 0) break;
      Text.append(Buffer, static_cast<size_t>(Got));
      for (ssize_t i = 0; i < Got; ++i) Lines -= Buffer[i] == '\n';
    }
    return Text;
  }

  // Everything left on both streams, then the exit status (-1 for a
  // signal, or after Seconds, when the process is killed).
  RunResult End(double Seconds = 30) {
    RunResult Result;
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    for (bool OutOpen = true, ErrOpen = true; OutOpen || ErrOpen;) {
      pollfd Polls[2] = {{OutOpen ? Output : -1, POLLIN, 0}, {ErrOpen ? Errors : -1, POLLIN, 0}};
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
      if (Left.count() <= 0 || poll(Polls, 2, static_cast<int>(Left.count())) <= 0) break;
      for (int i = 0; i < 2; ++i) {
        if (!Polls[i].revents) continue;
        char Buffer[65536];
        ssize_t Got = read(Polls[i].fd, Buffer, sizeof Buffer);
        if (Got <= 0)
          (i == 0 ? OutOpen : ErrOpen) = false;
        else
          (i == 0 ? Result.Output : Result.Errors).append(Buffer, static_cast<size_t>(Got));
      }
    }
    int Status = 0;
    while (waitpid(Pid, &Status, WNOHANG) == 0 && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (waitpid(Pid, &Status, WNOHANG) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, &Status, 0);
      Result.Errors += "(killed: still running after " + std::to_string(Seconds) + " s)";
    }
    Waited = true;
    Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Result;
  }

 private:
  pid_t Pid = -1;
  int Output = -1, Errors = -1;
  bool Waited = false;
};

// While it lives, a program gone makes the test's writes fail rather than end
// the tests.
struct SigpipeIgnored {
  SigpipeIgnored() { signal(SIGPIPE, SIG_IGN); }
  ~SigpipeIgnored() { signal(SIGPIPE, SIG_DFL); }
};

// A shell's command line run with the program's path as $1 and a batch file
// as $2; an emulator, in a cross build, as $0. A run still going after 30
// seconds is killed with all it started (status 124).
RunResult Shell(const std::string& Script, const std::string& Input) {
  TemporaryDirectory Scratch;
  std::string Path = Scratch.Path + "/input";
  std::ofstream(Path, std::ios::binary) << Input;
  std::string Emulator = ProgramEmulated() ? MERIDOX_EMULATOR : "";
  return RunMeridox({"30", "/bin/sh", "-c", Script, Emulator, MERIDOX_EXE, Path}, Scratch.Path, "/usr/bin/timeout");
}

// The program's answer to one calculation given on its command line.
std::string Answer(const Words& Calculation, const std::string& Format = "text") {
  Words Arguments = {"--calc"};
  Arguments.insert(Arguments.end(), Calculation.begin(), Calculation.end());
  Arguments.insert(Arguments.end(), {"--format", Format});
  return RunMeridox(Arguments).Output;
}

// A batch's answer to line Line: the text block after "line N", the JSON
// object with "line" first, as Answer gives it for the command line.
std::string AnswerOfLine(long Line, const Words& Calculation, const std::string& Format = "text") {
  std::string Alone = Answer(Calculation, Format);
  if (Format == "json") return "{\"line\":" + std::to_string(Line) + "," + Alone.substr(1);
  return "line " + std::to_string(Line) + "\n" + Alone;
}

// An input that fails to read is no end of input: the batch ends with its
// reason and status 1.
TEST(CalcBatchTest, AReadErrorEndsTheBatchWithItsReason) {
  TemporaryDirectory Scratch;
  std::string WriteOnly = Scratch.Path + "/write-only";
  struct Case {
    const char* What;
    std::function<void()> InChild;
    const char* Reason;
  };
  const Case Cases[] = {
      {"a directory", [] { dup2(open("/", O_RDONLY), 0); }, "Is a directory"},
      {"a file open for writing", [&] { dup2(open(WriteOnly.c_str(), O_WRONLY | O_CREAT, 0600), 0); },
       "Bad file descriptor"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.What);
    RunResult Run = BatchProcess(Each.InChild).End();
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output, "");
    EXPECT_EQ(Run.Errors, std::string("meridox: cannot read standard input: ") + Each.Reason + "\n");
  }
}

// A program that writes a line and waits for its answer before the next (a
// co-process) gets each answer while the batch waits for the next line; the
// same when that input is non-blocking and its writer pauses.
TEST(CalcBatchTest, EachAnswerComesBeforeTheNextLineIsRead) {
  for (bool NonBlocking : {false, true}) {
    SCOPED_TRACE(NonBlocking ? "non-blocking input" : "a pipe");
    SigpipeIgnored Guard;
    int In[2];
    ASSERT_EQ(pipe(In), 0);
    if (NonBlocking) fcntl(In[0], F_SETFL, fcntl(In[0], F_GETFL) | O_NONBLOCK);
    BatchProcess Batch([&] { dup2(In[0], 0), close(In[0]), close(In[1]); }, {"--format", "json"});
    close(In[0]);
    const std::string Lines[] = {"3 100W\n", "A 1=144 2=50\n"};
    std::string Answers;
    for (const std::string& Line : Lines) {
      ASSERT_EQ(write(In[1], Line.data(), Line.size()), static_cast<ssize_t>(Line.size()));
      std::string Record = Batch.ReadLines(1, 10);
      ASSERT_NE(Record, "") << "no answer to " << Line << " while the next line is awaited";
      Answers += Record;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer pauses
    }
    close(In[1]);
    RunResult Run = Batch.End();
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Errors, "");
    EXPECT_EQ(Answers + Run.Output,
              AnswerOfLine(1, {"3", "100W"}, "json") + AnswerOfLine(2, {"A", "1=144", "2=50"}, "json"));
  }
}

// An output that takes nothing more stops an endless batch at the first
// failed write, with the reason and status 1: a full device, and a pipe
// whose reader is gone while SIGPIPE is ignored.
TEST(CalcBatchTest, AFailedWriteStopsTheBatchAtOnce) {
  struct Case {
    const char* Script;
    const char* Message;
  };
  const Case Cases[] = {
      {"yes '3 100W' | $0 \"$1\" --calc - > /dev/full",
       "meridox: cannot write to standard output: No space left on device\n"},
      {"trap '' PIPE; yes '3 100W' | { $0 \"$1\" --calc -; echo \"status $?\" >&2; } | true",
       "meridox: cannot write to standard output: Broken pipe\n"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Script);
    RunResult Run = Shell(Each.Script, "");
    std::string Errors = Run.Errors;
    size_t At = Errors.find(Each.Message);
    ASSERT_NE(At, std::string::npos) << Errors;
    EXPECT_EQ(Errors.find(Each.Message, At + 1), std::string::npos) << "told once: " << Errors;
    if (std::string(Each.Script).find("status") != std::string::npos)
      EXPECT_NE(Errors.find("status 1\n"), std::string::npos) << Errors;
    else
      EXPECT_EQ(Run.Status, 1) << Errors;
  }
}

// Past the file-size limit the output ends with a message and status 1, not
// with the process killed by SIGXFSZ.
TEST(CalcBatchTest, OutputPastTheFileSizeLimitEndsWithAMessage) {
  std::string Input;
  for (int i = 0; i < 200; ++i) Input += "3 100W\n";
  RunResult Run = Shell("ulimit -f 1 && exec $0 \"$1\" --calc - < \"$2\" > out", Input);
  EXPECT_EQ(Run.Status, 1) << Run.Errors;
  EXPECT_EQ(Run.Errors, "meridox: cannot write to standard output: File too large\n");
}

// Lines the batch cannot take as they are: each refused with its number, the
// batch going on with the next, as for other bad lines.
TEST(CalcBatchTest, ALineThatIsNoTextOrTooLongIsRefused) {
  const std::string Long = std::string(4095, '1');
  const std::string Setting25 = "1234567890123456789012345";
  const std::string Input = std::string("3 100W\0 5X junk\n", 16) +  // 1: a NUL byte cuts nothing short
                            "3 " + Long + "\n" +                     // 2: 4097 bytes
                            "# " + Long + Long + "\n" +              // 3: a comment as long, unread
                            "3 " + std::string(4094, '1') + "\n" +   // 4: 4096 bytes: read, too long for the field
                            "8 " + Setting25 + "\n" +                // 5: longer than the field
                            "3 5kW";                                 // 6: no line feed at the end
  RunResult Run = Shell("exec $0 \"$1\" --calc - < \"$2\"", Input);
  EXPECT_EQ(Run.Status, 1);
  // The settings too long for their fields are refused as they are alone.
  RunResult Alone = RunMeridox({"--calc", "3", std::string(4094, '1')}),
            Long25 = RunMeridox({"--calc", "8", Setting25});
  EXPECT_EQ(Alone.Errors.find(
                "meridox: calculator 3 field 1 \"Power (units)\": \"1111111111111111111111111111111111111111... "
                "(4094 bytes)\" is longer than the field holds, 23 characters (limits 1E-16 to 1E10)"),
            0u)
      << Alone.Errors;
  EXPECT_EQ(Long25.Errors.find("meridox: calculator 8 field 1 \"Noise figure\": \"" + Setting25 +
                               "\" is longer than the field holds, 23 characters (limits 0.001 to  50)"),
            0u)
      << Long25.Errors;
  const std::string Messages[] = {"a NUL byte at position 7 of the line", "the line is longer than 4096 bytes",
                                  "the line is longer than 4096 bytes",
                                  Alone.Errors.substr(9, Alone.Errors.size() - 10),
                                  Long25.Errors.substr(9, Long25.Errors.size() - 10)};
  std::string Output, Errors;
  for (int Line = 1; Line <= 5; ++Line) {
    Output += "line " + std::to_string(Line) + "\nerror: " + Messages[Line - 1] + "\n\n";
    Errors += "meridox: line " + std::to_string(Line) + ": " + Messages[Line - 1] + "\n";
  }
  EXPECT_EQ(Run.Output, Output + AnswerOfLine(6, {"3", "5kW"}));
  EXPECT_EQ(Run.Errors, Errors);
}

// No line makes the batch hold more than a bounded amount: under a 20 MB
// address-space limit, the lines around an 8 MB one are answered.
TEST(CalcBatchTest, AnEndlessLineTakesNoMoreMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit a 20 MB address space";
#endif
  if (ProgramEmulated()) GTEST_SKIP() << "the emulator's own memory does not fit a 20 MB address space";
  const std::string Input = "3 100W\n3 " + std::string(8 << 20, '1') + "\n3 5kW\n";
  RunResult Run = Shell("ulimit -v 20000 && exec $0 \"$1\" --calc - < \"$2\"", Input);
  EXPECT_EQ(Run.Status, 1) << Run.Errors;
  EXPECT_EQ(Run.Output, AnswerOfLine(1, {"3", "100W"}) + "\nline 2\nerror: the line is longer than 4096 bytes\n\n" +
                            AnswerOfLine(3, {"3", "5kW"}));
  EXPECT_EQ(Run.Errors, "meridox: line 2: the line is longer than 4096 bytes\n");
}

}  // namespace

// Bad command lines and key scripts: each one a clear message on standard
// error and a status other than 0, never a crash or a run that eats memory or
// time. One table, each row a command, its status and a piece of its message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunMeridox.h"

namespace {

struct Case {
  std::vector<std::string> Arguments;  // "@" stands for the key file the row writes, when it has one
  int Status;
  const char* Message;                      // a piece of standard error; "" for none at all
  const char* KeyFile;                      // the key file's contents, or null
  size_t KeyFileBytes;                      // its length (it may hold NUL bytes)
  const char* Output = "out";               // where standard output goes, in the run's directory unless absolute
  std::vector<std::string> Left = {"out"};  // the directory afterwards
};

TEST(BadInputTest, EachBadInputEndsWithAMessageAndAStatusOtherThan0) {
  std::string Huge(1000001, 'a');
  Huge[0] = '<';  // (not "<" + a string: GCC 12 warns of an overlap that is none)
  const Case Cases[] = {
      // Key files that are no key script.
      {{"--keys-file", "/tmp"}, 2, "cannot read key file '/tmp': it is a directory", nullptr, 0},
      {{"--keys-file", "/proc/self/mem"}, 2, "cannot read key file '/proc/self/mem': ", nullptr, 0},
      // Read as it goes, an endless file ends at its first bad key (the limit: KeyScriptTest).
      {{"--keys-file", "/dev/zero"}, 2, "a NUL byte at position 1 of the key script", nullptr, 0},
      {{"--keys-file", "/dev/urandom"}, 2, " at position ", nullptr, 0},
      {{"--keys-file", "missing"}, 2, "cannot read key file 'missing': No such file or directory", nullptr, 0},
      // Numbers that overflow, fall outside their range, or are no numbers.
      {{"--keys", "", "--clock", "4294967308:00:00"}, 2, "option '--clock' wants HH:MM:SS", nullptr, 0},
      {{"--keys", "", "--clock", "24:00:00"}, 2, "not '24:00:00'", nullptr, 0},
      {{"--keys", "", "--clock", "12:60:00"}, 2, "option '--clock'", nullptr, 0},
      {{"--keys", "", "--clock", "12:00"}, 2, "option '--clock'", nullptr, 0},
      {{"--keys", "", "--clock", "12:00:00:00"}, 2, "option '--clock'", nullptr, 0},
      {{"--keys", "", "--clock", "-1:00:00"}, 2, "option '--clock'", nullptr, 0},
      {{"--keys", "", "--clock", "+1:00:00"}, 2, "option '--clock'", nullptr, 0},
      {{"--keys", "", "--dos-version", "4294967302.4294967297"},
       2,
       "option '--dos-version' wants MAJOR.MINOR",
       nullptr,
       0},
      {{"--keys", "", "--dos-version", "256.0"}, 2, "option '--dos-version'", nullptr, 0},
      {{"--keys", "", "--dos-version", "6"}, 2, "option '--dos-version'", nullptr, 0},
      {{"--keys", "", "--display-code", "256"}, 2, "option '--display-code' wants a number 0-255", nullptr, 0},
      {{"--keys", "", "--display-code", " 8"}, 2, "option '--display-code'", nullptr, 0},
      {{"--keys", "", "--display-code", "99999999999999999999"}, 2, "option '--display-code'", nullptr, 0},
      {{"--keys", "", "--start-rows", "30"}, 2, "option '--start-rows' wants 25, 43 or 50", nullptr, 0},
      {{"--scale", "0"}, 2, "option '--scale' wants a number 1-16", nullptr, 0},
      {{"--scale", "4294967298"}, 2, "option '--scale'", nullptr, 0},
      {{"--colours", "8"}, 2, "option '--colours' wants 24, 256 or 16", nullptr, 0},
      {{"--keys", "", "--clock", "\x1b[2J"}, 2, "not '\\e[2J'", nullptr, 0},
      // The edges of each range are taken.
      {{"--keys", "", "--clock", "23:59:59", "--dos-version", "255.255", "--display-code", "8", "--start-rows", "50"},
       0,
       "",
       nullptr,
       0},
      // Key scripts: the offending text escaped and cut short, a NUL named.
      {{"--keys", "<Wait 1573041>"}, 2, "<Wait 1573041> waits too long: at most 1573040 ticks (a day)", nullptr, 0},
      {{"--keys", "<Wait 99999999999999>"}, 2, "waits too long", nullptr, 0},
      {{"--keys", "\x1b[31m"}, 2, "no key types '\\e' at position 1", nullptr, 0},
      {{"--keys", "<\x1b]0;title\x07>"}, 2, "unknown key <\\e]0;title\\x07> at position 1", nullptr, 0},
      {{"--keys-file", "@"}, 2, "a NUL byte at position 2 of the key script", "a\0b", 3},
      {{"--keys-file", "@"},
       2,
       "key name <aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... (1000000 bytes) at position 1",
       Huge.c_str(),
       Huge.size()},
      // A recording longer than a WAV file holds is refused before anything is written.
      {{"--keys", "<Wait 900000>", "--audio", "long.wav"}, 2, "longer than one WAV file can hold", nullptr, 0},
      // Standard output that takes nothing.
      {{"--help"}, 1, "cannot write to standard output: No space left on device", nullptr, 0, "/dev/full", {}},
      {{"--version"}, 1, "cannot write to standard output: No space left on device", nullptr, 0, "/dev/full", {}},
      {{"--keys", "", "--screen-text", "-"}, 1, "cannot write to standard output", nullptr, 0, "/dev/full", {}},
      {{"--keys", "<Alt-X>", "--screen-text", "-"}, 1, "cannot write to standard output", nullptr, 0, "/dev/full", {}},
      {{"--calc", "3", "5"}, 1, "cannot write to standard output", nullptr, 0, "/dev/full", {}},
      // Calculations: the text given shown escaped.
      {{"--calc", "\x1b[31m"}, 2, "unknown calculator \"\\e[31m\"", nullptr, 0},
      {{"--calc", "3", "\x1b[2J5"}, 1, "\"\\e[2J5\" is refused: the field does not take \"\\e\"", nullptr, 0},
      // Options unknown, without their value, or without the option they need.
      {{"--bogus=1"}, 2, "unknown option '--bogus'", nullptr, 0},
      {{"--keys"}, 2, "option '--keys' needs a value", nullptr, 0},
      {{"--keys", "", "--clock"}, 2, "option '--clock' needs a value", nullptr, 0},
      {{"--keys", "", "--start-rows=43x"}, 2, "option '--start-rows' wants 25, 43 or 50, not '43x'", nullptr, 0},
      {{"--screen-text", "-"}, 2, "the dump options need --keys or --keys-file", nullptr, 0},
      {{"--dump-fields=fields"}, 2, "the dump options need --keys or --keys-file", nullptr, 0},
      {{"--format", "json"}, 2, "--format needs --calc", nullptr, 0},
      {{"--calc", "3", "--format=xml"}, 2, "--format wants text, json or tsv, not 'xml'", nullptr, 0},
      // Options that take no value, given one.
      {{"--fullscreen=no"}, 2, "option '--fullscreen' takes no value\nTry 'meridox --help'", nullptr, 0},
      {{"--version=no"}, 2, "option '--version' takes no value", nullptr, 0},
      {{"--help=1"}, 2, "option '--help' takes no value", nullptr, 0},
      {{"--terminal=off"}, 2, "option '--terminal' takes no value", nullptr, 0},
      {{"--window="}, 2, "option '--window' takes no value", nullptr, 0},
      // Options that choose different hosts, each named.
      {{"--calc", "3", "1W", "--terminal"}, 2, "--calc and --terminal cannot be used together\nTry", nullptr, 0},
      {{"--keys", "", "--calc", "3"}, 2, "--keys and --calc cannot be used together", nullptr, 0},
      {{"--calc", "-", "--keys-file", "@"}, 2, "--calc and --keys-file cannot be used together", "", 0},
      {{"--window", "--terminal"}, 2, "--window and --terminal cannot be used together", nullptr, 0},
      {{"--terminal", "--keys", ""}, 2, "--terminal and --keys cannot be used together", nullptr, 0},
      {{"--keys=", "--window"}, 2, "--keys and --window cannot be used together", nullptr, 0},
      // The same host chosen twice is no error: the last keys count.
      {{"--keys-file", "@", "--keys", "", "--keys", "<Alt-X>"}, 0, "", "3", 1},
      {{"--calc", "1", "--calc", "3", "100W"}, 0, "", nullptr, 0, "out", {"out"}},
      // A dash and a letter is an option, and none is known but -h and -V.
      {{"-v"}, 2, "unknown option '-v'\nTry 'meridox --help' for more information.\n", nullptr, 0},
      {{"-x"}, 2, "unknown option '-x'", nullptr, 0},
      {{"--keys", "", "3", "-vx"}, 2, "unknown option '-vx'", nullptr, 0},
  };
  for (const Case& C : Cases) {
    TemporaryDirectory Directory;
    std::vector<std::string> Arguments = C.Arguments;
    std::string Shown;
    for (std::string& Argument : Arguments) {
      Shown += testing::PrintToString(Argument.substr(0, 60)) + " ";
      if (Argument == "@" && C.KeyFile) {
        std::ofstream(Directory.Path + "/keys", std::ios::binary)
            .write(C.KeyFile, static_cast<std::streamsize>(C.KeyFileBytes));
        Argument = Directory.Path + "/keys";
      }
    }
    std::string Output = C.Output[0] == '/' ? C.Output : Directory.Path + "/" + C.Output;
    RunResult Result = RunMeridoxWithOutput(Arguments, Directory.Path, Output);
    EXPECT_EQ(Result.Status, C.Status) << Shown << Result.Errors;
    if (*C.Message)
      EXPECT_NE(Result.Errors.find(C.Message), std::string::npos) << Shown << Result.Errors;
    else
      EXPECT_EQ(Result.Errors, "") << Shown;
    EXPECT_EQ(Result.Errors.find('\x1b'), std::string::npos) << Shown << "an escape sent raw to the terminal";
    EXPECT_LT(Result.Errors.size(), 300u) << Shown;
    if (C.KeyFile) std::filesystem::remove(Directory.Path + "/keys");
    EXPECT_EQ(DirectoryEntries(Directory.Path), C.Left) << Shown;
  }
}

TEST(BadInputTest, ADayOfWaitingTakesWellUnderASecond) {
  TemporaryDirectory Directory;
  // In a calculator window, where the cursor blinks and the clock runs all day.
  RunResult Result = RunMeridox({"--keys", "3<Wait 1573040>", "--screen-text", "-"}, Directory.Path);
  EXPECT_EQ(Result.Status, 0) << Result.Errors;
#if defined(__SANITIZE_ADDRESS__)
  const double Limit = 5;  // the sanitizers make every step several times slower
#else
  const double Limit = ProgramEmulated() ? 5 : 0.5;  // and so does an emulator
#endif
  EXPECT_LT(Result.CpuSeconds, Limit);
  const std::string& Screen = Result.Output;
  EXPECT_NE(Screen.find("12:00:0"), std::string::npos) << "a day later the clock shows noon again:\n" << Screen;
}

// Dumps that cannot be written: each one named, not only the last.
TEST(BadInputTest, EachDumpThatCannotBeWrittenIsNamed) {
  TemporaryDirectory Directory;
  const std::string Missing = "missing/";  // in the run's directory
  const std::vector<std::string> Options = {"--screen-text", "--screen-attrs", "--screenshot",
                                            "--audio",       "--clipboard",    "--dump-fields"};
  std::vector<std::string> Arguments = {"--keys", "3<Ctrl-C>"};
  for (const std::string& Option : Options) {
    Arguments.push_back(Option);
    Arguments.push_back(Missing + Option.substr(2));
  }
  RunResult Result = RunMeridox(Arguments, Directory.Path);
  EXPECT_EQ(Result.Status, 1) << Result.Errors;
  EXPECT_EQ(SplitLines(Result.Errors).size(), Options.size()) << Result.Errors;
  for (const std::string& Option : Options)
    EXPECT_NE(Result.Errors.find("cannot write " + Missing + Option.substr(2) + ": No such file or directory"),
              std::string::npos)
        << Option << " is not named:\n"
        << Result.Errors;
}

}  // namespace

// Each file the script host writes, past a file-size limit of one block: a
// message and status 1, not the process killed by SIGXFSZ half-way.
TEST(BadInputTest, AFileWrittenPastTheFileSizeLimitEndsWithAMessage) {
  const std::vector<std::vector<std::string>> Runs = {
      {"--keys", "", "--screen-text", "file"},
      {"--keys", "", "--screenshot", "file"},
      {"--keys", "<Wait 40>", "--audio", "file"},
      {"--keys", "<Ctrl-C>", "--clipboard", "file"},
  };
  for (const auto& Run : Runs) {
    TemporaryDirectory Directory;
    // The limit set by the shell, which then becomes the program.
    std::vector<std::string> Arguments = {"-c", "ulimit -f 1 && exec \"$@\"", "sh"};
    if (ProgramEmulated()) Arguments.push_back(MERIDOX_EMULATOR);
    Arguments.push_back(MERIDOX_EXE);
    Arguments.insert(Arguments.end(), Run.begin(), Run.end());
    RunResult Result = RunMeridox(Arguments, Directory.Path, "/bin/sh");
    EXPECT_EQ(Result.Status, 1) << Run[3] << ": " << Result.Errors;
    EXPECT_NE(Result.Errors.find("cannot write"), std::string::npos) << Run[3] << ": " << Result.Errors;
    EXPECT_NE(Result.Errors.find("File too large"), std::string::npos) << Run[3] << ": " << Result.Errors;
  }
}

// A standard stream closed by whoever starts the program is no place for the
// first file it opens: the recording stays a recording, the screen text goes
// nowhere, and the run ends as it would with the stream open.
TEST(BadInputTest, ClosedStandardStreamsAreTakenByNoFile) {
  const std::string Run = "\"$@\" --keys '3<Wait 20>5' --screen-text - --audio a.wav";
  TemporaryDirectory Open;
  std::vector<std::string> Arguments = {"-c", Run, "sh"};
  if (ProgramEmulated()) Arguments.push_back(MERIDOX_EMULATOR);
  Arguments.push_back(MERIDOX_EXE);
  RunResult Expected = RunMeridox(Arguments, Open.Path, "/bin/sh");
  ASSERT_EQ(Expected.Status, 0) << Expected.Errors;
  std::ifstream Recording(Open.Path + "/a.wav", std::ios::binary);
  const std::string Wav{std::istreambuf_iterator<char>(Recording), std::istreambuf_iterator<char>()};
  ASSERT_EQ(Wav.substr(0, 4), "RIFF");
  for (const char* Closed : {"<&-", ">&-", "2>&-", "<&- >&- 2>&-"}) {
    TemporaryDirectory Directory;
    Arguments[1] = "exec " + std::string(Closed) + "; " + Run;
    RunResult Result = RunMeridox(Arguments, Directory.Path, "/bin/sh");
    EXPECT_EQ(Result.Status, 0) << Closed << ": " << Result.Errors;
    std::ifstream Written(Directory.Path + "/a.wav", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(Written), std::istreambuf_iterator<char>()) == Wav)
        << Closed << ": the recording differs";
    if (std::string(Closed) == "<&-" || std::string(Closed) == "2>&-") {
      EXPECT_EQ(Result.Output, Expected.Output) << Closed;
    }
  }
}

// The help document in-process: its build, the viewer's paging and closing
// keys, and the writing of MERIDOX.DOC with its failures.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/ExitHandler.h"
#include "app/MainMenu.h"
#include "console/Furniture.h"
#include "engine/EntryReader.h"
#include "platform/Cpu.h"
#include "platform/Display.h"
#include "platform/Dos.h"
#include "platform/Machine.h"
#include "support/RunMeridox.h"
#include "support/TestHost.h"
#include "window/HelpFixture.h"
#include "window/HelpText.h"

namespace {

const std::set<int> BlankLines = {1,  15,  29,  35,  45,  47,  52,  56,  61,  67,  78,  86, 91,
                                  96, 101, 108, 123, 128, 143, 151, 163, 172, 178, 189, 191};
const int HeadingLines[5] = {16, 68, 79, 144, 190};
const int TermLabelLines[15] = {48, 53, 57, 62, 87, 92, 97, 102, 109, 124, 129, 152, 164, 173, 179};

std::string Padded(const char* Text) { return std::string(Text) + std::string(77 - std::string(Text).size(), ' '); }

struct InDirectory {
  std::filesystem::path Previous = std::filesystem::current_path();
  explicit InDirectory(const std::string& Path) { std::filesystem::current_path(Path); }
  ~InDirectory() { std::filesystem::current_path(Previous); }
};

// Keystrokes as the BIOS delivers them: scan code << 8 | character.
constexpr uint16_t KeySpace = 0x3920, KeyUp = 0x48E0, KeyDown = 0x50E0, KeyPgUp = 0x49E0, KeyPgDn = 0x51E0,
                   KeyHome = 0x47E0, KeyEnd = 0x4FE0, KeyPadUp = 0x4800, KeyPadPgDn = 0x5100, KeyEsc = 0x011B;

// A test host with the document built and the viewer on line Top.
TestHost& ViewerAt(int16_t Top) {
  TestHost& Host = UseTestHost();
  BuiltHelpLines();
  HelpTopLine = Top;
  EntryChanged = false;
  return Host;
}

TEST(HelpDocumentTest, BuildPutsTextsBlankLinesHeadingsAndLabelsInPlace) {
  auto Lines = BuiltHelpLines();
  ASSERT_EQ(Lines.size(), 192u);
  for (int Line = 0; Line < 192; ++Line) EXPECT_EQ(Lines[Line].size(), 77u) << "line " << Line;
  for (int Line : BlankLines) EXPECT_EQ(Lines[Line], std::string(77, ' ')) << "line " << Line;
  for (int h = 0; h < 5; ++h) EXPECT_EQ(Lines[HeadingLines[h]], Padded(HelpHeading[h])) << "heading " << h;
  for (int t = 0; t < 15; ++t) EXPECT_EQ(Lines[TermLabelLines[t]], Padded(HelpTermLabel[t])) << "label " << t;
  // Every other line is the next help text, in order.
  std::set<int> Inserted(BlankLines);
  Inserted.insert(std::begin(HeadingLines), std::end(HeadingLines));
  Inserted.insert(std::begin(TermLabelLines), std::end(TermLabelLines));
  int Text = 0;
  for (int Line = 0; Line < 192; ++Line)
    if (!Inserted.count(Line)) {
      ASSERT_LT(Text, 147) << "line " << Line;
      EXPECT_EQ(Lines[Line], Padded(HelpText[Text])) << "line " << Line << " should be help text " << Text;
      ++Text;
    }
  EXPECT_EQ(Text, 147);
  struct Landmark {
    int Line, Text;
  } Landmarks[] = {{0, 0}, {2, 1}, {17, 14}, {46, 40}, {69, 53}, {130, 98}, {180, 138}, {188, 146}};
  for (const auto& L : Landmarks) EXPECT_EQ(Lines[L.Line], Padded(HelpText[L.Text])) << "line " << L.Line;
}

TEST(HelpDocumentTest, HighlightedLinesAreTheTitleTheSectionTitleAndEveryInsertedLine) {
  auto Lines = BuiltHelpLines();
  std::set<int> Expected = {0, 46};
  for (int Line = 0; Line < 192; ++Line) {
    for (const char* Heading : HelpHeading)
      if (Lines[Line] == Padded(Heading)) Expected.insert(Line);
    for (const char* Label : HelpTermLabel)
      if (Lines[Line] == Padded(Label)) Expected.insert(Line);
  }
  std::set<int> Listed(std::begin(HighlightedHelpLines), std::end(HighlightedHelpLines));
  EXPECT_EQ(Listed.size(), 22u) << "no line listed twice";
  EXPECT_EQ(Listed, Expected);
}

TEST(HelpViewerTest, PagingKeysMoveTheTopLine) {
  struct Case {
    int16_t Top;
    std::vector<uint16_t> Keys;
    int16_t After;
  } Cases[] = {
      {0, {KeySpace}, 26},
      {164, {KeySpace}, 0},    // Space from the last page starts again
      {163, {KeySpace}, 164},  // 189 is clamped, not wrapped
      {0, std::vector<uint16_t>(7, KeySpace), 164},
      {0, std::vector<uint16_t>(8, KeySpace), 0},
      {5, {KeyUp}, 4},
      {5, {KeyDown}, 6},
      {0, {KeyUp}, 0},
      {164, {KeyDown}, 164},
      {10, {KeyPgUp}, 0},
      {30, {KeyPgUp}, 4},
      {30, {KeyPgDn}, 56},
      {164, {KeyPgDn}, 164},
      {150, {KeyPgDn}, 164},
      {100, {KeyHome}, 0},
      {0, {KeyEnd}, 164},
      {7, {KeyPadUp}, 6},  // the keypad's keys with Num Lock off
      {7, {KeyPadPgDn}, 33},
  };
  for (const auto& C : Cases) {
    TestHost& Host = ViewerAt(C.Top);
    Host.Keys.assign(C.Keys.begin(), C.Keys.end());
    Host.Keys.push_back(KeyEsc);
    HelpViewer();
    EXPECT_EQ(HelpTopLine, C.After) << "from " << C.Top << ", " << C.Keys.size() << " keys";
    EXPECT_TRUE(Host.Keys.empty());
  }
}

TEST(HelpViewerTest, AnyOtherKeyClosesItAndMarksTheMainScreenStale) {
  struct Case {
    uint16_t Key;
    uint16_t Held;
    const char* Name;
  } Cases[] = {
      {KeyEsc, 0, "Esc"},      {0x1C0D, 0, "Enter"},      {0x4BE0, 0, "Left"},        {0x4DE0, 0, "Right"},
      {0x3B00, 0, "F1"},       {0x2D00, 0, "Alt-X"},      {0x2D78, 0, "x"},           {0x1265, 0, "e"},
      {0x4838, 0, "keypad 8"}, {0, 0x0404, "right Ctrl"}, {0, 0x0001, "right Shift"},
  };
  for (const auto& C : Cases) {
    TestHost& Host = ViewerAt(40);
    BackgroundColour = 5;
    MainScreenStale = false;
    // A typed key is followed by an Esc that only a viewer left open takes.
    // (A held key's 1Fh comes in behind any typed key, so it goes alone.)
    if (C.Key) Host.Keys = {C.Key, KeyEsc};
    Host.HeldShift = C.Held;
    HelpViewer();
    EXPECT_EQ(Host.Keys.size(), C.Key ? 1u : 0u) << C.Name << " did not close the viewer";
    EXPECT_TRUE(MainScreenStale) << C.Name;
    EXPECT_EQ(HelpTopLine, 40) << C.Name;
    EXPECT_EQ(Display.Palette[0], BackgroundPalette[5]) << "colour 0 shows the background";
  }
  BackgroundColour = 10;
}

TEST(HelpViewerTest, LeftControlAloneDoesNotCloseIt) {
  TestHost& Host = ViewerAt(0);
  Host.HeldShift = 0x0104;
  Host.Keys = {KeyDown, KeyEsc};
  HelpViewer();
  EXPECT_EQ(HelpTopLine, 1) << "Down was still taken as the viewer's own key";
}

// WriteHelpFile with the document built and Clusters free, in Directory.
void WriteWithFreeClusters(const std::string& Directory, long Clusters) {
  UseTestHost();
  BuiltHelpLines();
  Machine.FreeClustersOverride = Clusters;
  InDirectory Here(Directory);
  WriteHelpFile();
}

TEST(HelpFileTest, ThirtyOneFreeClustersOrFewerWriteNothingAndShowNothing) {
  struct Case {
    long Clusters;
    bool Written;
  } Cases[] = {{0, false}, {1, false}, {31, false}, {32, true}, {65535, true}};
  for (const auto& C : Cases) {
    TemporaryDirectory Directory;
    UseTestHost();
    std::string Before = ScreenText(Display);
    WriteWithFreeClusters(Directory.Path, C.Clusters);
    std::string After = ScreenText(Display);
    if (C.Written) {
      EXPECT_EQ(DirectoryEntries(Directory.Path), std::vector<std::string>{"MERIDOX.DOC"}) << C.Clusters;
      EXPECT_TRUE(FileBytes(Directory.Path + "/MERIDOX.DOC") == ExpectedHelpFile(BuiltHelpLines()))
          << "the whole document";
      EXPECT_NE(After.find(" Saved MERIDOX.DOC "), std::string::npos);
    } else {
      EXPECT_TRUE(DirectoryEntries(Directory.Path).empty()) << C.Clusters;
      EXPECT_TRUE(After == Before) << "the screen changed with " << C.Clusters;
    }
  }
}

// What a directory holds, one entry a line: name, permission bits, and the
// contents ("new" for the help file, "old" for OldFile, else the bytes).
const char OldFile[] = "the file of an earlier save\r\n";
std::string Listing(const std::string& Path) {
  std::string Text;
  for (const std::string& Name : DirectoryEntries(Path)) {
    struct stat Info;
    lstat((Path + "/" + Name).c_str(), &Info);
    char Mode[8];
    std::snprintf(Mode, sizeof Mode, "%o", Info.st_mode & 07777);
    std::string Contents = S_ISDIR(Info.st_mode)   ? "dir"
                           : S_ISLNK(Info.st_mode) ? "link"
                                                   : FileBytes(Path + "/" + Name);
    if (Contents == OldFile) Contents = "old";
    if (Contents == ExpectedHelpFile(BuiltHelpLines())) Contents = "new";
    Text += Name + " " + (S_ISLNK(Info.st_mode) ? "-" : Mode) + " " + Contents + "\n";
  }
  return Text;
}

void PutFileWithMode(const std::string& Path, const char* Bytes, mode_t Mode) {
  PutFile(Path, Bytes);
  chmod(Path.c_str(), Mode);
}

// Every way a replacement is kept until it is complete, and its name in messages.
const ScratchFileKind ScratchFileKinds[] = {ScratchUnnamed, ScratchUnnamedCopied, ScratchNamed};
const char* const ScratchFileNames[] = {"unnamed scratch file", "unnamed scratch file, copied", "named scratch file"};

// One save of MERIDOX.DOC by W, in a directory made ready by Setup, in a
// child process: as root or as an unprivileged user, with a file-size limit
// (SIGXFSZ at its default action) or none. The child's status is the run-time
// error the save ended with, else 1 when " Saved MERIDOX.DOC " was shown and 0
// when nothing was.
struct SaveCase {
  const char* Name;
  void (*Setup)(const std::string& Directory);
  bool AsUser;
  rlim_t SizeLimit;
  int Status;
  const char* Listing;     // the directory afterwards
  bool NeedsRoot = false;  // the files must belong to someone else than the user: root makes them
};

int SaveInChild(const SaveCase& C, ScratchFileKind Scratch) {
  pid_t Child = fork();
  if (Child == 0) {
    umask(022);
    if (C.AsUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    signal(SIGXFSZ, SIG_DFL);
    if (C.SizeLimit) {
      rlimit Small = {C.SizeLimit, C.SizeLimit};
      setrlimit(RLIMIT_FSIZE, &Small);
    }
    Machine.ScratchFiles = Scratch;
    ExitCode = 0;
    CpuStop Stop = CpuRun([] { WriteHelpFile(); });
    if (Stop.Fault) _exit(4);
    if (ExitCode != 0) _exit(ExitCode);
    _exit(ScreenText(Display).find(" Saved MERIDOX.DOC ") != std::string::npos ? 1 : 0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 1000 + WTERMSIG(Status);
}

TEST(HelpFileTest, ASaveReplacesTheFileWholeOrLeavesItAsItWas) {
  const SaveCase Cases[] = {
      {"no file yet", [](const std::string&) {}, false, 0, 1, "MERIDOX.DOC 644 new\n"},
      {"a file of mode 640 keeps its bits",
       [](const std::string& D) { PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0640); }, false, 0, 1,
       "MERIDOX.DOC 640 new\n"},
      {"a file of mode 666 keeps them past the umask",
       [](const std::string& D) { PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0666); }, false, 0, 1,
       "MERIDOX.DOC 666 new\n"},
      {"a read-only file (444) stays, even for root",
       [](const std::string& D) { PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0444); }, false, 0, 0,
       "MERIDOX.DOC 444 old\n"},
      {"a file the user may not write stays",
       [](const std::string& D) {
         PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0644);
         chmod(D.c_str(), 0777);
       },
       true, 0, 0, "MERIDOX.DOC 644 old\n", true},
      {"a directory the user may not write gets nothing, a writable file in it included",
       [](const std::string& D) {
         PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0666);
         chmod(D.c_str(), 0555);
       },
       true, 0, 0, "MERIDOX.DOC 666 old\n"},
      {"stale scratch files of saves cut short do not stand in the way",
       [](const std::string& D) {
         for (const char* Name : {"MERIDOX.$$$", "MERIDOX.$$1", "MERIDOX.$$2", "MERIDOX.$$3", "MERIDOX.$$4",
                                  "MERIDOX.$$5", "MERIDOX.$$6", "MERIDOX.$$7", "MERIDOX.$$8", "MERIDOX.$$9"})
           PutFile(D + "/" + Name, "cut short");
         std::filesystem::create_directory(D + "/MERIDOX.DOC.aaaaaaaa");
       },
       false, 0, 1,
       "MERIDOX.$$$ 644 cut short\nMERIDOX.$$1 644 cut short\nMERIDOX.$$2 644 cut short\nMERIDOX.$$3 644 cut short\n"
       "MERIDOX.$$4 644 cut short\nMERIDOX.$$5 644 cut short\nMERIDOX.$$6 644 cut short\nMERIDOX.$$7 644 cut short\n"
       "MERIDOX.$$8 644 cut short\nMERIDOX.$$9 644 cut short\nMERIDOX.DOC 644 new\nMERIDOX.DOC.aaaaaaaa 755 dir\n"},
      {"a directory named MERIDOX.DOC cannot be replaced",
       [](const std::string& D) { std::filesystem::create_directory(D + "/MERIDOX.DOC"); }, false, 0, 0,
       "MERIDOX.DOC 755 dir\n"},
      {"a symbolic link named MERIDOX.DOC is replaced, not followed",
       [](const std::string& D) {
         PutFileWithMode(D + "/elsewhere", OldFile, 0600);
         std::filesystem::create_symlink("elsewhere", D + "/MERIDOX.DOC");
       },
       false, 0, 1, "MERIDOX.DOC 644 new\nelsewhere 600 old\n"},
      {"a file-size limit (SIGXFSZ) is a disk write error",
       [](const std::string& D) { PutFileWithMode(D + "/MERIDOX.DOC", OldFile, 0644); }, false, 4000, 101,
       "MERIDOX.DOC 644 old\n"},
  };
  BuiltHelpLines();
  for (const auto& C : Cases) {
    if (C.NeedsRoot && geteuid() != 0) continue;
    for (ScratchFileKind Scratch : ScratchFileKinds) {
      TemporaryDirectory Directory;
      C.Setup(Directory.Path);
      UseTestHost();
      Machine.FreeClustersOverride = -1;
      int Status;
      {
        InDirectory Here(Directory.Path);
        Status = SaveInChild(C, Scratch);
      }
      chmod(Directory.Path.c_str(), 0755);
      std::string Kind = std::string(" (") + ScratchFileNames[Scratch] + ")";
      EXPECT_EQ(Status, C.Status) << C.Name << Kind;
      EXPECT_EQ(Listing(Directory.Path), C.Listing) << C.Name << Kind;
    }
  }
}

TEST(HelpFileTest, EightSavesAtOnceLeaveOneWholeFileAndNothingElse) {
  BuiltHelpLines();
  for (ScratchFileKind Scratch : ScratchFileKinds) {
    TemporaryDirectory Directory;
    PutFileWithMode(Directory.Path + "/MERIDOX.DOC", OldFile, 0644);
    std::vector<pid_t> Children;
    {
      InDirectory Here(Directory.Path);
      for (int i = 0; i < 8; ++i) {
        pid_t Child = fork();
        if (Child == 0) {
          UseTestHost();
          Machine.ScratchFiles = Scratch;
          Machine.FreeClustersOverride = -1;
          WriteHelpFile();
          _exit(ScreenText(Display).find(" Saved MERIDOX.DOC ") != std::string::npos ? 0 : 1);
        }
        Children.push_back(Child);
      }
    }
    for (pid_t Child : Children) {
      int Status = 0;
      waitpid(Child, &Status, 0);
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "each save is confirmed";
    }
    EXPECT_EQ(Listing(Directory.Path), "MERIDOX.DOC 644 new\n") << ScratchFileNames[Scratch];
  }
}

// Leaves /proc behind in a mount namespace of the calling process's own, as
// a container or a chroot without it has: false where that is not allowed
// (not root).
bool LeaveProc() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         umount2("/proc", MNT_DETACH) == 0 && access("/proc/self/fd", F_OK) != 0;
}

// The steps of one save through the DOS services, and where a signal comes.
enum SaveStep { AfterCreating, AfterHalfTheLines, AfterCommitting, Never };

// In a child: saves the document as WriteHelpFile does, sending itself
// Signal at Step. Its status is 0 for a save put in place, 77 where /proc
// cannot be left, else the failing step.
void SaveAndSignal(ScratchFileKind Scratch, bool WithoutProc, SaveStep Step, int Signal) {
  if (WithoutProc && !LeaveProc()) _exit(77);
  Machine.ScratchFiles = Scratch;
  std::string Text = ExpectedHelpFile(BuiltHelpLines());
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Text.data());
  int Half = static_cast<int>(Text.size() / 2), Handle;
  if (DosCreateReplacement("MERIDOX.DOC", &Handle) != 0) _exit(1);
  if (Step == AfterCreating) kill(getpid(), Signal);
  if (DosWriteFile(Handle, Bytes, Half) != 0) _exit(2);
  if (Step == AfterHalfTheLines) kill(getpid(), Signal);
  if (DosWriteFile(Handle, Bytes + Half, static_cast<int>(Text.size()) - Half) != 0 || DosCommitFile(Handle) != 0)
    _exit(3);
  if (Step == AfterCommitting) kill(getpid(), Signal);
  _exit(DosPutReplacementInPlace(Handle, "MERIDOX.DOC") == 0 ? 0 : 4);
}

// A save ended by a signal, at any step, leaves the old file or the new one
// and nothing else, with /proc or without it. The signals that end a process
// from outside wait while a scratch file has a name; SIGKILL, which nothing
// holds, leaves nothing only because the file has none until it is complete.
TEST(HelpFileTest, ASaveCutShortLeavesNothingBehindWithOrWithoutProc) {
  BuiltHelpLines();
  int Skipped = 0;
  for (bool WithoutProc : {false, true})
    for (ScratchFileKind Scratch : ScratchFileKinds)
      for (int Signal : {SIGKILL, SIGTERM, SIGHUP, SIGINT})
        for (SaveStep Step : {AfterCreating, AfterHalfTheLines, AfterCommitting, Never}) {
          if (Signal == SIGKILL && Scratch == ScratchNamed) continue;  // nothing can clean up after that
          if (Step == Never && Signal != SIGTERM) continue;
          TemporaryDirectory Directory;
          PutFileWithMode(Directory.Path + "/MERIDOX.DOC", OldFile, 0640);
          pid_t Child;
          {
            InDirectory Here(Directory.Path);
            Child = fork();
            if (Child == 0) {
              signal(Signal, SIG_DFL);
              SaveAndSignal(Scratch, WithoutProc, Step, Signal);
            }
          }
          int Status = 0;
          waitpid(Child, &Status, 0);
          if (WIFEXITED(Status) && WEXITSTATUS(Status) == 77) {
            ++Skipped;
            continue;
          }
          std::string Case = std::string(ScratchFileNames[Scratch]) + (WithoutProc ? ", without /proc" : "") + ", " +
                             strsignal(Signal) + " at step " + std::to_string(Step);
          std::string Left = Listing(Directory.Path);
          EXPECT_TRUE(Left == "MERIDOX.DOC 640 old\n" || Left == "MERIDOX.DOC 640 new\n") << Case << ":\n" << Left;
          if (Step == Never) {
            EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Case << ": " << Status;
            EXPECT_EQ(Left, "MERIDOX.DOC 640 new\n") << Case;
          } else {
            EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << Case << ": " << Status;
          }
        }
  if (Skipped > 0) std::printf("%d cases without /proc skipped: no mount namespace of our own here\n", Skipped);
}

TEST(HelpFileTest, WritingAgainGivesTheSameFile) {
  TemporaryDirectory Directory;
  WriteWithFreeClusters(Directory.Path, -1);
  std::string First = FileBytes(Directory.Path + "/MERIDOX.DOC");
  PutFile(Directory.Path + "/MERIDOX.DOC", "changed since");
  WriteWithFreeClusters(Directory.Path, -1);
  EXPECT_TRUE(FileBytes(Directory.Path + "/MERIDOX.DOC") == First);
  EXPECT_TRUE(First == ExpectedHelpFile(BuiltHelpLines()));
}

}  // namespace

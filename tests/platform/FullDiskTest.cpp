// MERIDOX.DOC on a real, nearly full file system: a small tmpfs mounted in a
// mount namespace of a child process, so that nothing outside the child ever
// sees it. Where the machine allows no such mount the test is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/RunMeridox.h"
#include "window/HelpFixture.h"

namespace {

constexpr int Skipped = 77;  // the child's status when it may not mount

// Puts this process into mount namespace of its own, as root or, failing
// that, as root of a user namespace of its own.
bool OwnMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    uid_t User = getuid();
    gid_t Group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << User << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << Group << " 1";
  }
  // Nothing mounted from here on travels back to the parent's namespace.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

unsigned long FreeBlocks(const std::string& Directory) {
  struct statvfs Info;
  return statvfs(Directory.c_str(), &Info) == 0 ? Info.f_bavail : 0;
}

// In a child: mounts a tmpfs on Disk, leaves FreeBlocks blocks of it free
// beside an earlier MERIDOX.DOC, runs meridox there with F1 and W, and writes
// to Report what became of the file and of the screen.
int WriteOnNearlyFullDisk(const std::string& Disk, unsigned long Free, const std::string& Report) {
  if (!OwnMountNamespace() || mount("meridox-test", Disk.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) return Skipped;
  PutFile(Disk + "/MERIDOX.DOC", "the file of an earlier save\r\n");
  int Filler = open((Disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
  static const char Block[4096] = {};
  while (FreeBlocks(Disk) > Free && write(Filler, Block, sizeof Block) == static_cast<ssize_t>(sizeof Block)) {
  }
  close(Filler);
  std::ofstream Out(Report);
  Out << "free " << FreeBlocks(Disk) << "\n";
  RunResult Run = RunMeridox({"--keys", "<F1>W", "--screen-text", "-"}, Disk);
  Out << "status " << Run.Status << "\n";
  Out << "saved " << (Run.Output.find("Saved MERIDOX.DOC") != std::string::npos) << "\n";
  std::string File = FileBytes(Disk + "/MERIDOX.DOC");
  Out << "file "
      << (File == "the file of an earlier save\r\n" ? "old"
          : File.size() == 191 * 79                 ? "new"
                                                    : "other")
      << "\n";
  Out << "scratch " << (access((Disk + "/MERIDOX.$$$").c_str(), F_OK) == 0) << "\n";
  return 0;
}

TEST(FullDiskTest, ThirtyOneFreeBlocksWriteNothingAndThirtyTwoWriteTheFile) {
  struct Case {
    unsigned long Free;
    const char* Expected;
  } Cases[] = {
      {31, "free 31\nstatus 0\nsaved 0\nfile old\nscratch 0\n"},
      {32, "free 32\nstatus 0\nsaved 1\nfile new\nscratch 0\n"},
  };
  for (const auto& C : Cases) {
    TemporaryDirectory Scratch;
    std::string Disk = Scratch.Path + "/disk", Report = Scratch.Path + "/report";
    ASSERT_EQ(mkdir(Disk.c_str(), 0755), 0);
    pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) _exit(WriteOnNearlyFullDisk(Disk, C.Free, Report));
    int Status = 0;
    waitpid(Child, &Status, 0);
    ASSERT_TRUE(WIFEXITED(Status));
    if (WEXITSTATUS(Status) == Skipped) GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(FileBytes(Report), C.Expected) << C.Free << " blocks free";
  }
}

}  // namespace

// The hosts' side of the boundary: a host source includes its own folder's
// headers, the shared ones in host/common, and of the platform only
// platform/Host.h; nothing of the program. (The build enforces the program
// part too: the hosts' include root has no program folders.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(BoundaryTest, HostSourcesIncludeOnlyHostHeadersAndTheHostInterface) {
  int Sources = 0;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(MERIDOX_SOURCE_DIR "/src/host")) {
    std::string Path = Entry.path().string();
    if (Path.size() < 2 || (Path.substr(Path.size() - 2) != ".h" && Path.substr(Path.size() - 4) != ".cpp")) continue;
    ++Sources;
    std::ifstream Source(Path);
    std::string Line;
    while (std::getline(Source, Line)) {
      if (Line.rfind("#include \"", 0) != 0) continue;
      std::string Header = Line.substr(10, Line.find('"', 10) - 10);
      bool Allowed = Header.rfind("host/", 0) == 0 || Header == "platform/Host.h";
      EXPECT_TRUE(Allowed) << Path << ": " << Line;
    }
  }
  EXPECT_GT(Sources, 10);
}

}  // namespace

// The boundaries between the layers, read from the sources: a host source
// includes its own folder's headers, the shared ones in host/common, and of
// the platform only platform/Host.h, nothing of the program (and host/common
// nothing of any one host); the program and
// the platform include nothing of a host, and the platform nothing of the
// program. (The build's include roots refuse the same, which
// tests/boundary/check-boundaries proves.) What --calc and --dump-fields need
// of the program, main hands to the script host's sources from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsSource(const std::string& Path) {
  auto EndsWith = [&](const std::string& End) {
    return Path.size() >= End.size() && Path.compare(Path.size() - End.size(), End.size(), End) == 0;
  };
  return EndsWith(".h") || EndsWith(".cpp");
}

// The headers that Path includes with quotes, and with angle brackets (Angled).
std::vector<std::pair<std::string, bool>> Includes(const std::string& Path) {
  std::vector<std::pair<std::string, bool>> Found;
  std::ifstream Source(Path);
  std::string Line;
  while (std::getline(Source, Line)) {
    if (Line.rfind("#include", 0) != 0) continue;
    size_t Open = Line.find_first_of("\"<");
    size_t Close = Open == std::string::npos ? Open : Line.find_first_of("\">", Open + 1);
    EXPECT_NE(Close, std::string::npos) << Path << ": " << Line;
    if (Close == std::string::npos) continue;
    Found.emplace_back(Line.substr(Open + 1, Close - Open - 1), Line[Open] == '<');
  }
  return Found;
}

TEST(BoundaryTest, TheProgramAndThePlatformIncludeNothingOfAHost) {
  int Checked = 0;
  for (const char* Folder : {"app", "console", "engine", "window", "platform"}) {
    bool Platform = std::string(Folder) == "platform";
    for (const auto& Entry :
         std::filesystem::recursive_directory_iterator(MERIDOX_SOURCE_DIR "/src/" + std::string(Folder))) {
      std::string Path = Entry.path().string();
      if (!IsSource(Path)) continue;
      ++Checked;
      for (const auto& [Header, Angled] : Includes(Path)) {
        EXPECT_NE(Header.rfind("host/", 0), 0u) << Path << " includes " << Header;
        if (!Platform) continue;
        for (const char* Program : {"app/", "console/", "engine/", "window/"})
          EXPECT_NE(Header.rfind(Program, 0), 0u) << Path << " includes " << Header;
      }
    }
  }
  EXPECT_GT(Checked, 40);
}

TEST(BoundaryTest, HostSourcesIncludeOnlyHostHeadersAndTheHostInterface) {
  const std::string Root = MERIDOX_SOURCE_DIR "/src/host/";
  std::set<std::string> Sources;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
    std::string Path = Entry.path().string();
    if (!IsSource(Path)) continue;
    Sources.insert(Path.substr(Root.size()));
    for (const auto& [Header, Angled] : Includes(Path)) {
      bool Allowed;
      if (!Angled) {
        // What the hosts share depends on no one host.
        const char* Hosts = Path.rfind(Root + "common/", 0) == 0 ? "host/common/" : "host/";
        Allowed = Header.rfind(Hosts, 0) == 0 || Header == "platform/Host.h";
      } else {
        Allowed = true;  // a system header, unless it names a folder of ours
        for (const char* Ours : {"app/", "console/", "engine/", "window/", "platform/", "host/"})
          Allowed = Allowed && Header.rfind(Ours, 0) != 0;
      }
      EXPECT_TRUE(Allowed) << Path << ": " << Header;
    }
  }
  EXPECT_GT(Sources.size(), 10u);
  for (const char* Handed : {"script/CalcHost.cpp", "script/ScriptHost.cpp"})
    EXPECT_EQ(Sources.count(Handed), 1u) << Handed << " is among the sources checked";
}

}  // namespace

// The hosts' side of the boundary: a host source includes its own folder's
// headers, the shared ones in host/common, and of the platform only
// platform/Host.h; nothing of the program. (The build enforces the program
// part too: the hosts' include root has no program folders.) What --calc and
// --dump-fields need of the program, main hands to the script host's two
// sources from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

bool IsSource(const std::string& Path) {
  auto EndsWith = [&](const std::string& End) {
    return Path.size() >= End.size() && Path.compare(Path.size() - End.size(), End.size(), End) == 0;
  };
  return EndsWith(".h") || EndsWith(".cpp");
}

TEST(BoundaryTest, HostSourcesIncludeOnlyHostHeadersAndTheHostInterface) {
  const std::string Root = MERIDOX_SOURCE_DIR "/src/host/";
  std::set<std::string> Sources;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
    std::string Path = Entry.path().string();
    if (!IsSource(Path)) continue;
    Sources.insert(Path.substr(Root.size()));
    std::ifstream Source(Path);
    std::string Line;
    while (std::getline(Source, Line)) {
      if (Line.rfind("#include", 0) != 0) continue;
      size_t Open = Line.find_first_of("\"<");
      size_t Close = Open == std::string::npos ? Open : Line.find_first_of("\">", Open + 1);
      ASSERT_NE(Close, std::string::npos) << Path << ": " << Line;
      std::string Header = Line.substr(Open + 1, Close - Open - 1);
      bool Allowed;
      if (Line[Open] == '"') {
        Allowed = Header.rfind("host/", 0) == 0 || Header == "platform/Host.h";
      } else {
        Allowed = true;  // a system header, unless it names a folder of ours
        for (const char* Ours : {"app/", "console/", "engine/", "window/", "platform/", "host/"})
          Allowed = Allowed && Header.rfind(Ours, 0) != 0;
      }
      EXPECT_TRUE(Allowed) << Path << ": " << Line;
    }
  }
  EXPECT_GT(Sources.size(), 10u);
  for (const char* Handed : {"script/CalcHost.cpp", "script/ScriptHost.cpp"})
    EXPECT_EQ(Sources.count(Handed), 1u) << Handed << " is among the sources checked";
}

}  // namespace

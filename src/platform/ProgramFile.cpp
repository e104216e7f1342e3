#include "platform/ProgramFile.h"

#include <fstream>
#include <string>
#include <vector>

#include "platform/ProgramStamp.h"

// The stamp block: the marker, then the digest that the build step writes.
// Volatile, so that the compiler keeps it as data and the check reads the
// bytes actually loaded.
extern const volatile unsigned char ProgramStampBlock[StampMarkerBytes + StampDigestBytes];
const volatile unsigned char ProgramStampBlock[StampMarkerBytes + StampDigestBytes] = MERIDOX_STAMP_MARKER;

namespace {

struct ProgramModule {
  std::string Path;
  const volatile unsigned char* StampBlock;
};
std::vector<ProgramModule> Modules;

// Whether the file at Path holds the stamp Block and the digest that matches it.
bool FileIntact(const char* Path, const volatile unsigned char* Block) {
  unsigned char Marker[StampMarkerBytes];
  unsigned char Stamp[StampDigestBytes];
  for (size_t i = 0; i < StampMarkerBytes; ++i) Marker[i] = Block[i];
  bool Stamped = false;
  for (size_t i = 0; i < StampDigestBytes; ++i) {
    Stamp[i] = Block[StampMarkerBytes + i];
    Stamped = Stamped || Stamp[i] != 0;
  }
  if (!Stamped) return false;
  // Read in one piece: byte by byte through a stream iterator, the check took
  // a second of every start of an unoptimised sanitizer build.
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  std::streamoff Size = In ? static_cast<std::streamoff>(In.tellg()) : -1;
  if (Size <= 0) return false;
  std::vector<unsigned char> Bytes(static_cast<size_t>(Size));
  In.seekg(0);
  if (!In.read(reinterpret_cast<char*>(Bytes.data()), Size)) return false;
  long At = FindStampMarker(Bytes.data(), Bytes.size(), Marker);
  if (At < 0) return false;
  unsigned char Digest[StampDigestBytes];
  if (!ComputeStampDigest(Bytes.data(), Bytes.size(), At, Digest)) return false;
  for (size_t i = 0; i < StampDigestBytes; ++i)
    if (Digest[i] != Bytes[At + StampMarkerBytes + i] || Digest[i] != Stamp[i]) return false;
  return true;
}

}  // namespace

bool ProgramFileIntact() {
  if (!FileIntact("/proc/self/exe", ProgramStampBlock)) return false;
  for (const ProgramModule& Module : Modules)
    if (!FileIntact(Module.Path.c_str(), Module.StampBlock)) return false;
  return true;
}

void AddProgramModule(const char* Path, const volatile unsigned char* StampBlock) {
  Modules.push_back({Path, StampBlock});
}

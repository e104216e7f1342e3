// Build-time helper: writes into a finished meridox executable the CRC of its
// loaded image (see src/platform/ProgramStamp.h), so that start-up can tell an
// altered program file. The digest goes into the bytes after the stamp marker,
// which the CRC takes as zeros.
//   stamp-exe EXECUTABLE
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/ProgramStamp.h"

namespace {

int Fail(const char* Path, const char* Why) {
  std::fprintf(stderr, "stamp-exe: %s: %s\n", Path, Why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp-exe EXECUTABLE\n");
    return 2;
  }
  const char* Path = argv[1];
  std::string Bytes;
  {
    std::ifstream In(Path, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  int File = open(Path, O_RDWR | O_CLOEXEC);
  if (File < 0) return Fail(Path, std::strerror(errno));
  StampImage Image;
  uint32_t Crc;
  if (ReadStampImage(File, &Image) != StampReadOk) return Fail(Path, "not an ELF executable of this machine");
  // The marker, once in what the loader reads (where start-up finds the
  // stamp); debugging information elsewhere in the file may repeat it.
  size_t At = std::string::npos;
  int Found = 0;
  for (int i = 0; i < Image.Header.e_phnum; ++i) {
    const Elf64_Phdr& Segment = Image.Segments[i];
    if (Segment.p_type != PT_LOAD || Segment.p_offset + Segment.p_filesz > Bytes.size()) continue;
    std::string_view Loaded(Bytes.data() + Segment.p_offset, Segment.p_filesz);
    for (size_t Hit = Loaded.find(MERIDOX_STAMP_MARKER, 0, StampMarkerBytes); Hit != std::string_view::npos;
         Hit = Loaded.find(MERIDOX_STAMP_MARKER, Hit + 1, StampMarkerBytes)) {
      if (Hit + StampBlockBytes > Loaded.size()) continue;
      At = Segment.p_offset + Hit;
      ++Found;
    }
  }
  if (Found != 1) return Fail(Path, "no single stamp marker in its loadable segments");
  if (ComputeStampDigest(File, Image, At + StampMarkerBytes, &Crc) != StampReadOk)
    return Fail(Path, "cannot read its loadable segments");
  unsigned char Digest[StampDigestBytes];
  StampDigestFor(Crc, Digest);
  if (pwrite(File, Digest, sizeof Digest, static_cast<off_t>(At + StampMarkerBytes)) != sizeof Digest ||
      close(File) != 0)
    return Fail(Path, std::strerror(errno));
  return 0;
}

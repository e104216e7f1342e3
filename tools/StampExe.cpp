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
  size_t At = Bytes.find(MERIDOX_STAMP_MARKER, 0, StampMarkerBytes);
  if (At == std::string::npos || Bytes.find(MERIDOX_STAMP_MARKER, At + 1, StampMarkerBytes) != std::string::npos)
    return Fail(Path, "no single stamp marker");
  int File = open(Path, O_RDWR | O_CLOEXEC);
  if (File < 0) return Fail(Path, std::strerror(errno));
  StampImage Image;
  uint32_t Crc;
  if (ReadStampImage(File, &Image) != StampReadOk) return Fail(Path, "not an ELF executable of this machine");
  // The stamp must lie in what the loader reads, or start-up could not find it.
  bool InLoadedImage = false;
  for (int i = 0; i < Image.Header.e_phnum; ++i) {
    const Elf64_Phdr& Segment = Image.Segments[i];
    InLoadedImage = InLoadedImage || (Segment.p_type == PT_LOAD && At >= Segment.p_offset &&
                                      At + StampBlockBytes <= Segment.p_offset + Segment.p_filesz);
  }
  if (!InLoadedImage) return Fail(Path, "the stamp marker is not in a loadable segment");
  if (ComputeStampDigest(File, Image, At + StampMarkerBytes, &Crc) != StampReadOk)
    return Fail(Path, "cannot read its loadable segments");
  unsigned char Digest[StampDigestBytes];
  StampDigestFor(Crc, Digest);
  if (pwrite(File, Digest, sizeof Digest, static_cast<off_t>(At + StampMarkerBytes)) != sizeof Digest ||
      close(File) != 0)
    return Fail(Path, std::strerror(errno));
  return 0;
}

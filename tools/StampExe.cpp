// Build-time helper: writes into a finished meridox executable the SHA-256
// digest of its own bytes, so that start-up can tell an altered program file.
// The digest goes into the 32 bytes after the stamp marker and is computed with
// those 32 bytes taken as zero.
//   stamp-exe EXECUTABLE
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../src/platform/ProgramStamp.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp-exe EXECUTABLE\n");
    return 2;
  }
  std::vector<unsigned char> Bytes;
  {
    std::ifstream In(argv[1], std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  long At = FindStampMarker(Bytes.data(), Bytes.size());
  if (At < 0) {
    std::fprintf(stderr, "stamp-exe: %s has no single stamp marker\n", argv[1]);
    return 1;
  }
  unsigned char Digest[StampDigestBytes];
  if (!ComputeStampDigest(Bytes.data(), Bytes.size(), At, Digest)) {
    std::fprintf(stderr, "stamp-exe: digest failed\n");
    return 1;
  }
  std::FILE* File = std::fopen(argv[1], "r+b");
  if (!File || std::fseek(File, At + StampMarkerBytes, SEEK_SET) != 0 ||
      std::fwrite(Digest, 1, sizeof Digest, File) != sizeof Digest || std::fclose(File) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

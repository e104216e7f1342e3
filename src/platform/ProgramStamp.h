// The program file's stamp: a marker followed by a CRC-32 of the program as
// it is loaded, and that CRC's complement. What the CRC covers is what the
// loader reads of the file: the ELF header (without the fields that locate
// the section table), the program header table and the file contents of each
// loadable segment, with the stamp's own eight bytes taken as zero. Section
// headers, symbols, debugging information and bytes appended to the file do
// not count, so that strip and a split-off debugging file leave the stamp
// valid. Shared by the build step that writes the stamp and by start-up, which
// checks it.
#pragma once

#include <elf.h>

#include <cstddef>
#include <cstdint>

// The 16 marker bytes. Only the stamp block itself may hold them, so nothing
// else in the program spells this literal out.
#define MERIDOX_STAMP_MARKER "MDX\x7fSTAMP\x01\x02:CRC"
constexpr size_t StampMarkerBytes = 16;
constexpr size_t StampDigestBytes = 8;  // the CRC, then its complement, little-endian
constexpr size_t StampBlockBytes = StampMarkerBytes + StampDigestBytes;

// More program headers than this and the file is not taken for the program.
constexpr int StampMaxProgramHeaders = 64;

// The ELF header and program header table of a file.
struct StampImage {
  Elf64_Ehdr Header;
  Elf64_Phdr Segments[StampMaxProgramHeaders];
};

enum StampReading {
  StampReadOk,
  StampReadFailed,  // not a 64-bit ELF file of this machine, or a read error
  StampReadShort,   // the file ends inside what it says the loader reads
};

// Reads File's ELF header and program header table. Called by the build step
// and by the start-up check.
StampReading ReadStampImage(int File, StampImage* Image);

// The CRC of File's loaded image with the digest at file offset DigestAt
// taken as zeros, read in small pieces. Called by the build step and by the
// start-up check.
StampReading ComputeStampDigest(int File, const StampImage& Image, uint64_t DigestAt, uint32_t* Crc);

// The file offset of the byte that the program's loadable segments place at
// Address (relative to the load base), or false when no segment takes it
// from the file.
bool StampFileOffset(const Elf64_Phdr* Segments, int Count, uint64_t Address, uint64_t* Offset);

// The digest bytes for Crc, and the CRC they hold (false for a pair that is
// no stamp, such as the zeros of an unstamped build).
void StampDigestFor(uint32_t Crc, unsigned char Digest[StampDigestBytes]);
bool StampDigestValue(const unsigned char Digest[StampDigestBytes], uint32_t* Crc);

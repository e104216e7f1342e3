#include "platform/ProgramStamp.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// Reads Length bytes at Offset; StampReadShort when the file ends first.
StampReading ReadAt(int File, void* Into, size_t Length, uint64_t Offset) {
  auto* At = static_cast<unsigned char*>(Into);
  while (Length > 0) {
    ssize_t Got = pread(File, At, Length, static_cast<off_t>(Offset));
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) return StampReadFailed;
    if (Got == 0) return StampReadShort;
    At += Got;
    Offset += static_cast<uint64_t>(Got);
    Length -= static_cast<size_t>(Got);
  }
  return StampReadOk;
}

}  // namespace

StampReading ReadStampImage(int File, StampImage* Image) {
  Elf64_Ehdr& Header = Image->Header;
  if (StampReading Read = ReadAt(File, &Header, sizeof Header, 0); Read != StampReadOk) return Read;
  if (std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 || Header.e_ident[EI_CLASS] != ELFCLASS64 ||
      Header.e_phentsize != sizeof(Elf64_Phdr) || Header.e_phnum > StampMaxProgramHeaders)
    return StampReadFailed;
  return ReadAt(File, Image->Segments, Header.e_phnum * sizeof(Elf64_Phdr), Header.e_phoff);
}

StampReading ComputeStampDigest(int File, const StampImage& Image, uint64_t DigestAt, uint32_t* Crc) {
  // Taken as zeros wherever they are read: the digest itself, and the fields
  // of the ELF header that locate the section table, which strip rewrites
  // (nothing that is loaded moves).
  const struct {
    uint64_t From, To;
  } Zeros[] = {
      {DigestAt, DigestAt + StampDigestBytes},
      {offsetof(Elf64_Ehdr, e_shoff), offsetof(Elf64_Ehdr, e_shoff) + sizeof(Elf64_Off)},
      {offsetof(Elf64_Ehdr, e_shentsize), sizeof(Elf64_Ehdr)},  // e_shentsize, e_shnum, e_shstrndx
  };
  auto Add = [&](uint32_t Sum, unsigned char* Bytes, size_t Length, uint64_t Offset) {
    for (const auto& Zero : Zeros) {
      uint64_t From = std::max(Zero.From, Offset), To = std::min(Zero.To, Offset + Length);
      if (From < To) std::memset(Bytes + (From - Offset), 0, static_cast<size_t>(To - From));
    }
    return static_cast<uint32_t>(crc32_z(Sum, Bytes, Length));
  };
  StampImage Copy = Image;
  uint32_t Sum = Add(0, reinterpret_cast<unsigned char*>(&Copy.Header), sizeof Copy.Header, 0);
  Sum = Add(Sum, reinterpret_cast<unsigned char*>(Copy.Segments), Image.Header.e_phnum * sizeof(Elf64_Phdr),
            Image.Header.e_phoff);
  unsigned char Piece[16384];
  for (int i = 0; i < Image.Header.e_phnum; ++i) {
    const Elf64_Phdr& Segment = Image.Segments[i];
    if (Segment.p_type != PT_LOAD) continue;
    for (uint64_t Done = 0; Done < Segment.p_filesz;) {
      uint64_t Offset = Segment.p_offset + Done;
      size_t Length = static_cast<size_t>(std::min<uint64_t>(sizeof Piece, Segment.p_filesz - Done));
      if (StampReading Read = ReadAt(File, Piece, Length, Offset); Read != StampReadOk) return Read;
      Sum = Add(Sum, Piece, Length, Offset);
      Done += Length;
    }
  }
  *Crc = Sum;
  return StampReadOk;
}

bool StampFileOffset(const Elf64_Phdr* Segments, int Count, uint64_t Address, uint64_t* Offset) {
  for (int i = 0; i < Count; ++i) {
    const Elf64_Phdr& Segment = Segments[i];
    if (Segment.p_type == PT_LOAD && Address >= Segment.p_vaddr && Address - Segment.p_vaddr < Segment.p_filesz) {
      *Offset = Segment.p_offset + (Address - Segment.p_vaddr);
      return true;
    }
  }
  return false;
}

void StampDigestFor(uint32_t Crc, unsigned char Digest[StampDigestBytes]) {
  for (int i = 0; i < 4; ++i) {
    Digest[i] = static_cast<unsigned char>(Crc >> (8 * i));
    Digest[4 + i] = static_cast<unsigned char>(~Crc >> (8 * i));
  }
}

bool StampDigestValue(const unsigned char Digest[StampDigestBytes], uint32_t* Crc) {
  uint32_t Value = 0, Complement = 0;
  for (int i = 0; i < 4; ++i) {
    Value |= static_cast<uint32_t>(Digest[i]) << (8 * i);
    Complement |= static_cast<uint32_t>(Digest[4 + i]) << (8 * i);
  }
  *Crc = Value;
  return Value == ~Complement;
}

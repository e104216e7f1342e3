// The program file's stamp: a marker followed by the SHA-256 digest of the
// whole file, computed with the digest's own 32 bytes taken as zero. Shared by
// the build step that writes the stamp and by start-up, which checks it.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstring>

// The 16 marker bytes. Only the stamp block itself may hold them, so nothing
// else in the program spells this literal out.
#define MERIDOX_STAMP_MARKER "MDX\x7fSTAMP\x01\x02:SHA"
constexpr size_t StampMarkerBytes = 16;
constexpr size_t StampDigestBytes = 32;

// Position of the single marker in Bytes, or -1 when it is missing or not unique.
// Called by the build step and by the start-up check.
inline long FindStampMarker(const unsigned char* Bytes, size_t Length,
                            const unsigned char* Marker = reinterpret_cast<const unsigned char*>(MERIDOX_STAMP_MARKER)) {
  long Found = -1;
  for (size_t At = 0; At + StampMarkerBytes + StampDigestBytes <= Length; ++At) {
    if (Bytes[At] == Marker[0] && std::memcmp(Bytes + At, Marker, StampMarkerBytes) == 0) {
      if (Found >= 0) return -1;
      Found = static_cast<long>(At);
    }
  }
  return Found;
}

// SHA-256 of Bytes with the digest area after the marker at MarkerAt read as
// zeros. Called by the build step and by the start-up check.
inline bool ComputeStampDigest(const unsigned char* Bytes, size_t Length, long MarkerAt,
                               unsigned char Digest[StampDigestBytes]) {
  static const unsigned char Zeros[StampDigestBytes] = {};
  size_t DigestAt = static_cast<size_t>(MarkerAt) + StampMarkerBytes;
  EVP_MD_CTX* Context = EVP_MD_CTX_new();
  unsigned int Written = 0;
  bool Ok = Context && EVP_DigestInit_ex(Context, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(Context, Bytes, DigestAt) == 1 &&
            EVP_DigestUpdate(Context, Zeros, StampDigestBytes) == 1 &&
            EVP_DigestUpdate(Context, Bytes + DigestAt + StampDigestBytes, Length - DigestAt - StampDigestBytes) == 1 &&
            EVP_DigestFinal_ex(Context, Digest, &Written) == 1 && Written == StampDigestBytes;
  EVP_MD_CTX_free(Context);
  return Ok;
}

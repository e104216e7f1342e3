// The files of the DOS services in the browser edition: in the page's
// memory, which is all the file system a page has. A replacement is written
// there, and once put in place its bytes go to the host, whose page offers
// them as a download.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Machine.h"

namespace {

std::map<int, std::vector<uint8_t>> Replacements;  // being written, by handle
int NextHandle = 5;                                // after DOS's five standard handles

}  // namespace

// The page's memory has room for any file the program writes.
uint16_t DosFreeClusters() {
  if (Machine.FreeClustersOverride >= 0)
    return static_cast<uint16_t>(Machine.FreeClustersOverride > 0xFFFF ? 0xFFFF : Machine.FreeClustersOverride);
  return 0xFFFF;
}

int DosCreateReplacement(const char* Name, int* Handle) {
  (void)Name;
  *Handle = NextHandle++;
  Replacements[*Handle];
  return 0;
}

int DosWriteFile(int Handle, const uint8_t* Data, int Length) {
  auto Found = Replacements.find(Handle);
  if (Found == Replacements.end()) return DosErrorInvalidHandle;
  if (Length > 0) Found->second.insert(Found->second.end(), Data, Data + Length);
  return 0;
}

int DosCommitFile(int Handle) { return Replacements.count(Handle) ? 0 : DosErrorInvalidHandle; }

int DosPutReplacementInPlace(int Handle, const char* Name) {
  auto Found = Replacements.find(Handle);
  if (Found == Replacements.end()) return DosErrorInvalidHandle;
  static const uint8_t Empty = 0;  // an empty file's bytes are still not null: null is a file on the disk
  const std::vector<uint8_t>& Bytes = Found->second;
  if (ActiveHost) ActiveHost->FilePlaced(Name, Bytes.empty() ? &Empty : Bytes.data(), Bytes.size());
  Replacements.erase(Found);
  return 0;
}

void DosDiscardReplacement(int Handle) { Replacements.erase(Handle); }

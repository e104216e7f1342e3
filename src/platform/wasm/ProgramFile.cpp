// The start-up file check in WebAssembly. The program's file is its module,
// which whoever loaded it has read: the JS side (ProgramFile.js) compares
// those bytes with the digest the build fixed after linking.
#include "platform/ProgramFile.h"

#include "platform/Host.h"

extern "C" {
// ProgramFile.js: 0 the module matches its digest, 1 it differs, 2 its bytes were not at hand.
int meridox_program_file_state();
}

// Paths mean nothing here: a module has none to look up.
ProgramFileState CheckProgramFileAt(const char* const* Candidates, int Count) {
  (void)Candidates, (void)Count;
  return ProgramFileUnchecked;
}

ProgramFileState CheckProgramFile() {
  switch (meridox_program_file_state()) {
    case 0:
      return ProgramFileIntact;
    case 1:
      return ProgramFileAltered;
    default:
      return ProgramFileUnchecked;
  }
}

// No host is a module of its own here: each is linked into the program.
void PlatformAddModule(const char* Path, const volatile unsigned char* StampBlock) { (void)Path, (void)StampBlock; }

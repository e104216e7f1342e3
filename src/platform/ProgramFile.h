// The check that the program's own executable file is unaltered.
#pragma once

// Recomputes the digest of the running executable's file, and of each module
// added, and compares it with the stamp the build wrote into it; false when
// they differ, the stamp is missing or the file cannot be read. Called by
// start-up.
bool ProgramFileIntact();

// Adds a module of the program, loaded from Path with its stamp block at
// StampBlock, to what ProgramFileIntact checks. Called by the host loader.
void AddProgramModule(const char* Path, const volatile unsigned char* StampBlock);

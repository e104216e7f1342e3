// Reading a key script from a file for --keys-file.
#pragma once

#include <cstddef>
#include <string>

// The most a key script may hold: generous for any session (the longest soak
// runs a few megabytes, the longest test scripts about 100 MB). The reader
// holds a piece at a time, so the bound is on the run, not on memory.
constexpr size_t KeyScriptLimitBytes = 128 << 20;
#define MERIDOX_KEY_SCRIPT_LIMIT_TEXT "128 MiB"

// Opens the key script in Path for reading: its descriptor, or -1 with a
// message in Error for a directory or a file that cannot be read. The reader
// stops at the limit whatever the file is (a pipe, a device that never ends).
// Called by the option parser, to check, and by the key-script reader.
int OpenKeyFile(const std::string& Path, std::string* Error);

// Reading a key script from a file for --keys-file.
#pragma once

#include <cstddef>
#include <string>

// The most a key script may hold: generous for any session (the longest soak
// runs a few megabytes), and a bound on the memory a script can take.
constexpr size_t KeyScriptLimitBytes = 16 << 20;
#define MERIDOX_KEY_SCRIPT_LIMIT_TEXT "16 MiB"

// Reads the key script in Path into Keys, stopping at the limit whatever the
// file is (a pipe, a device that never ends). False with a message in Error
// for a directory, a file that cannot be read, or one over the limit.
// Called by the option parser.
bool ReadKeyFile(const std::string& Path, std::string* Keys, std::string* Error);

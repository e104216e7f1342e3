// Random key sessions for the soak test: a weighted key script that follows
// which screen the program shows, and the checks a session must pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key script (script-host syntax) of Count random keys from Seed, each drawn
// with the weights of the screen the keys so far lead to (main menu,
// calculator window, help viewer), then <Esc><Esc> back to the main menu.
// No Alt-X. The same seed always gives the same script.
std::string SoakScript(uint64_t Seed, int Count);

// One field as --dump-fields writes it.
struct DumpedField {
  int Calculator = 0, Field = 0;
  double Value = 0;
  std::string Limits;  // the 13 characters of its limits text
};

// Parses the lines of --dump-fields; false when one does not read.
bool ParseFieldDump(const std::string& Text, std::vector<DumpedField>* Fields);

// What is wrong with a finished session, or the empty text when nothing is:
// the exit status, standard error (sanitizer reports), the crash screen, the
// main screen with its twelve items and no window, and every field finite and
// within the range it can hold (see KeySoak.cpp).
std::string SoakFindings(int Status, const std::string& Errors, const std::vector<std::string>& Screen,
                         const std::string& FieldDump);

// Runs Script through meridox --keys-file in a scratch directory (the help
// viewer may write MERIDOX.DOC there) and returns SoakFindings.
std::string RunSoakSession(const std::string& Script);

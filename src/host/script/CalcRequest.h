// What a calculation of --calc asks for: a calculator, named by its menu key
// or its short name, and the settings to type into its fields, read from the
// words of the command line or of a batch line.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CalculatorName {
  char Key;          // the menu key
  const char* Name;  // the short name, one word
};

// The calculators by CalculatorId (1-12; 0 is none). Read by the request
// parser, the key sequence (the menu key) and the output (key and name).
extern const CalculatorName CalculatorNames[13];

struct Setting {
  int Field;         // 1-3
  std::string Text;  // UTF-8, as given
};

struct Request {
  int Calculator = 0;  // CalculatorId, 0 for none
  std::vector<Setting> Settings;
};

// Reads "CALC [SETTING]..." into Out; false with Error set for a word that
// names no calculator or field, or a field the cursor never reaches (past
// LastEditableRow of the calculator). Called by RunCalculations for the
// command line and by the batch for each line.
bool ParseRequest(const std::vector<std::string>& Words, const std::function<int(int Calculator)>& LastEditableRow,
                  Request* Out, std::string* Error);

// The most bytes a batch line holds; a longer one is refused, not kept.
constexpr size_t MostLineBytes = 4096;

// What a batch line holds.
enum class LineKind {
  Calculation,  // a request, in Out
  Nothing,      // blanks, or a comment (its first word starting with '#')
  Refused,      // no request: why in Error
};

// Reads a batch line (without its line feed) into Out: words parted by
// blanks, tabs and line ends, read as ParseRequest reads them. A line with a
// NUL byte is refused, as is one that was Cut at MostLineBytes (a comment
// too: what it holds past the cut is not known). Called by the batch for each
// line it reads.
LineKind ParseLine(const std::string& Line, bool Cut, const std::function<int(int Calculator)>& LastEditableRow,
                   Request* Out, std::string* Error);

// The Unicode characters of a setting's UTF-8 text; a malformed byte stands
// for itself (as in ISO 8859-1, where B5h is µ). With Starts, where each
// character's bytes start in Text. Called by the key sequence and the
// calculation host, which types them one by one.
std::vector<char32_t> SettingCharacters(const std::string& Text, std::vector<size_t>* Starts = nullptr);

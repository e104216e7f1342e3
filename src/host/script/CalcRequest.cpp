/*
 * Parses the words of a command line or batch line into a calculator and its settings, and splits
 * a setting's text into characters. ParseLine sorts out unusable, empty and comment lines first,
 * then shares ParseRequest with callers that already have words. Field numbers are checked here;
 * whether a value is acceptable is not.
 */
#include "host/script/CalcRequest.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "host/common/Excerpt.h"
#include "host/script/CalcScreen.h"
#include "platform/Host.h"

// Indexed by calculator number, with entry 0 unused so that 0 can mean none found. Letter keys
// must be capitals, as FindCalculator raises the typed letter before comparing.
const CalculatorName CalculatorNames[13] = {
    {0, ""},           {'1', "vratio"}, {'2', "pratio"},  {'3', "power"}, {'4', "volts"}, {'5', "dbmv"}, {'6', "vswr"},
    {'7', "lineloss"}, {'8', "noise"},  {'9', "cascade"}, {'A', "path"},  {'B', "dish"},  {'C', "yagi"},
};

namespace {

int FindCalculator(const std::string& Word) {
  for (int Id = 1; Id <= 12; ++Id) {
    // "a", "A" and "Path" all give 10.
    if (Word.size() == 1 && std::toupper(static_cast<unsigned char>(Word[0])) == CalculatorNames[Id].Key) return Id;
    if (strcasecmp(Word.c_str(), CalculatorNames[Id].Name) == 0) return Id;
  }
  return 0;
}

std::vector<std::string> SplitWords(const std::string& Line) {
  std::vector<std::string> Words;
  std::string Word;
  for (char Character : Line) {
    if (Character != ' ' && Character != '\t' && Character != '\r' && Character != '\n')
      Word += Character;
    else if (!Word.empty())
      Words.push_back(std::move(Word)), Word.clear();
  }
  if (!Word.empty()) Words.push_back(std::move(Word));
  return Words;
}

}  // namespace

bool ParseRequest(const std::vector<std::string>& Words, const std::function<int(int Calculator)>& LastEditableRow,
                  Request* Out, std::string* Error) {
  Out->Calculator = Words.empty() ? 0 : FindCalculator(Words[0]);
  Out->Settings.clear();
  if (Out->Calculator == 0) {
    *Error = Words.empty() ? "no calculator given"
                           : "unknown calculator \"" + Excerpt(Words[0]) + "\" (see meridox --calc list)";
    return false;
  }
  std::string Name = std::string("calculator ") + CalculatorNames[Out->Calculator].Key;
  int LastField = CalcFieldOfRow(LastEditableRow(Out->Calculator));
  for (size_t i = 1; i < Words.size(); ++i) {
    const std::string& Word = Words[i];
    size_t Equals = Word.find('=');
    // A word without a field number goes whole to field 1. Settings stay in the order given,
    // repeats included, so a later one for the same field is typed over the earlier.
    Setting Given{1, Word};
    // Only digits may stand before the first "=": "3=-5" sets field 3 to "-5", while "x=5" and
    // "=5" remain text for field 1.
    if (Equals != std::string::npos && Equals > 0 && Word.find_first_not_of("0123456789") == Equals) {
      // More than two digits count as field 0, which is refused below, so atoi never meets a
      // number too big for an int. "02=5" still means field 2.
      Given.Field = Equals > 2 ? 0 : std::atoi(Word.substr(0, Equals).c_str());
      Given.Text = Word.substr(Equals + 1);
      if (Given.Field < 1 || Given.Field > 3) {
        *Error = Name + ": no field " + Word.substr(0, Equals) + " (fields 1-3)";
        return false;
      }
      if (Given.Field > LastField) {
        *Error = Name + ": field " + std::to_string(Given.Field) + " is a result and cannot be set";
        return false;
      }
    }
    Out->Settings.push_back(Given);
  }
  return true;
}

LineKind ParseLine(const std::string& Line, bool Cut, const std::function<int(int Calculator)>& LastEditableRow,
                   Request* Out, std::string* Error) {
  if (size_t Nul = Line.find('\0'); Nul != std::string::npos) {
    *Error = "a NUL byte at position " + std::to_string(Nul + 1) + " of the line";
    return LineKind::Refused;
  }
  if (Cut) {
    *Error = "the line is longer than " + std::to_string(MostLineBytes) + " bytes";
    return LineKind::Refused;
  }
  std::vector<std::string> Words = SplitWords(Line);
  // Blanks before "#" do not matter, but a "#" in a later word is part of a setting.
  if (Words.empty() || Words[0][0] == '#') return LineKind::Nothing;
  return ParseRequest(Words, LastEditableRow, Out, Error) ? LineKind::Calculation : LineKind::Refused;
}

std::vector<char32_t> SettingCharacters(const std::string& Text, std::vector<size_t>* Starts) {
  std::vector<char32_t> Result;
  if (Starts) Starts->clear();
  for (size_t At = 0; At < Text.size();) {
    int32_t Character;
    size_t Length = Utf8Decode(Text.data(), Text.size(), At, &Character);
    // A byte that does not decode stands as one character of its own value, so the loop always
    // moves on and no input is lost. For "é5" in UTF-8, Starts receives 0 and 2.
    if (Length == 0 || Character < 0) Character = static_cast<uint8_t>(Text[At]), Length = 1;
    Result.push_back(static_cast<char32_t>(Character));
    if (Starts) Starts->push_back(At);
    At += Length;
  }
  return Result;
}

#include "host/terminal/TerminalModes.h"

#include <unistd.h>

namespace {

// The questions: DECRQM for modes 25 and 7, then primary device attributes,
// which every terminal answers, so that the answer to it closes the answers.
constexpr char Questions[] = "\x1b[?25$p\x1b[?7$p\x1b[c";

// The decimal number in Digits, held below a million whatever the terminal
// sends (the answers are a few digits).
int BoundedNumber(const std::string& Digits) {
  int Number = 0;
  for (char Digit : Digits)
    if (Digit >= '0' && Digit <= '9' && Number < 1000000) Number = Number * 10 + (Digit - '0');
  return Number;
}

}  // namespace

void ReadModeAnswers(const std::string& Bytes, TerminalStartModes* Modes, bool* Done) {
  size_t At = 0;
  while (At < Bytes.size()) {
    // An answer: ESC [ ? digits and semicolons, then "$y" (a mode) or "c".
    if (Bytes.compare(At, 3, "\x1b[?") == 0) {
      size_t End = At + 3;
      while (End < Bytes.size() && ((Bytes[End] >= '0' && Bytes[End] <= '9') || Bytes[End] == ';')) ++End;
      std::string Numbers = Bytes.substr(At + 3, End - At - 3);
      if (Bytes.compare(End, 2, "$y") == 0) {
        size_t Semicolon = Numbers.find(';');
        if (Semicolon != std::string::npos) {
          int Mode = BoundedNumber(Numbers.substr(0, Semicolon)), Value = BoundedNumber(Numbers.substr(Semicolon + 1));
          // 1 set, 2 reset, 3 and 4 the same for good; 0 not known.
          if (Value >= 1 && Value <= 4) {
            bool Set = Value == 1 || Value == 3;
            if (Mode == 25) Modes->CursorShown = Set;
            if (Mode == 7) Modes->AutoWrap = Set;
          }
        }
        At = End + 2;
        continue;
      }
      if (End < Bytes.size() && Bytes[End] == 'c') {
        *Done = true;
        At = End + 1;
        continue;
      }
    }
    Modes->TypedAhead += Bytes[At++];
  }
}

bool AskStartModes(int Out) {
  return write(Out, Questions, sizeof Questions - 1) == static_cast<ssize_t>(sizeof Questions - 1);
}

#include "host/terminal/SmallTerminalNotice.h"

#include <algorithm>

std::string SmallTerminalNotice(int GridColumns, int GridRows, int Columns, int Rows) {
  // '~' stands for a size's blanks, which do not break.
  auto Size = [](int Across, int Lines) { return std::to_string(Across) + "~x~" + std::to_string(Lines); };
  std::string Notice = "MERIDOX needs at least " + Size(GridColumns, GridRows) + " cells; this terminal has " +
                       Size(Columns, Rows) + ". Please make it larger.\nAlt-X or Ctrl-C ends MERIDOX.";
  std::string Out = "\x1b[0m\x1b[2J";
  std::string Line, Word;
  int Row = 1;
  auto Flush = [&] {
    std::replace(Line.begin(), Line.end(), '~', ' ');
    if (!Line.empty() && Row <= Rows) Out += "\x1b[" + std::to_string(Row++) + ";1H" + Line;
    Line.clear();
  };
  for (size_t At = 0; At <= Notice.size(); ++At) {
    if (At < Notice.size() && Notice[At] != ' ' && Notice[At] != '\n') {
      Word += Notice[At];
      continue;
    }
    if (!Line.empty() && static_cast<int>(Line.size() + 1 + Word.size()) > Columns) Flush();
    if (!Line.empty()) Line += ' ';
    Line += Word.substr(0, static_cast<size_t>(std::max(Columns, 1)));
    Word.clear();
    if (At < Notice.size() && Notice[At] == '\n') Flush();
  }
  Flush();
  return Out;
}

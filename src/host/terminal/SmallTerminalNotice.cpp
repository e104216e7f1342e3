#include "host/terminal/SmallTerminalNotice.h"

#include <algorithm>
#include <vector>

namespace {

// The words of Text wrapped to lines of at most Columns characters; '~'
// stands for a blank that breaks only where the words it joins do not fit on
// one line, a word longer than a line is cut, and '\n' ends a line.
std::vector<std::string> Wrapped(const std::string& Text, int Columns) {
  std::vector<std::string> Words;  // "\n" for a line's end
  std::string Word;
  for (size_t At = 0; At <= Text.size(); ++At) {
    char Character = At < Text.size() ? Text[At] : ' ';
    if (Character != ' ' && Character != '\n') {
      Word += Character;
      continue;
    }
    size_t Joined = 0;
    for (size_t Blank;
         static_cast<int>(Word.size() - Joined) > Columns && (Blank = Word.find('~', Joined)) != std::string::npos;
         Joined = Blank + 1)
      Words.push_back(Word.substr(Joined, Blank - Joined));
    Words.push_back(Word.substr(Joined));
    Word.clear();
    if (Character == '\n') Words.push_back("\n");
  }
  std::vector<std::string> Lines;
  std::string Line;
  for (std::string& Each : Words) {
    if (Each == "\n" || (!Line.empty() && static_cast<int>(Line.size() + 1 + Each.size()) > Columns)) {
      if (!Line.empty()) Lines.push_back(Line);
      Line.clear();
    }
    if (Each == "\n" || Each.empty()) continue;
    std::replace(Each.begin(), Each.end(), '~', ' ');
    if (!Line.empty()) Line += ' ';
    Line += Each.substr(0, static_cast<size_t>(std::max(Columns, 1)));
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

}  // namespace

std::string SmallTerminalNotice(int GridColumns, int GridRows, int ViewRows, int Columns, int Rows) {
  auto Size = [](int Across, int Lines) { return std::to_string(Across) + "~x~" + std::to_string(Lines); };
  std::string Notice = "MERIDOX needs at least " + Size(GridColumns, GridRows) + " cells; this terminal has " +
                       Size(Columns, Rows) + ". Please make it larger (for example xterm~-geometry~" +
                       std::to_string(GridColumns) + "x" + std::to_string(GridRows) +
                       "), or run meridox~--window where a display is reachable, or meridox~--calc for one "
                       "answer. With " +
                       std::to_string(GridColumns) + " columns and " + std::to_string(ViewRows) +
                       " rows or more it shows part of the screen at a time.\n";
  const std::string Leave = "Alt-X or Ctrl-C ends MERIDOX.";
  std::vector<std::string> Lines = Wrapped(Notice, Columns), Last = Wrapped(Leave, Columns);
  // How to leave shows whatever else does not fit.
  size_t Room = Rows > static_cast<int>(Last.size()) ? static_cast<size_t>(Rows) - Last.size() : 0;
  if (Lines.size() > Room) Lines.resize(Room);
  Lines.insert(Lines.end(), Last.begin(), Last.end());
  std::string Out = "\x1b[0m\x1b[2J";
  for (size_t Row = 0; Row < Lines.size() && Row < static_cast<size_t>(std::max(Rows, 0)); ++Row)
    Out += "\x1b[" + std::to_string(Row + 1) + ";1H" + Lines[Row];
  return Out;
}

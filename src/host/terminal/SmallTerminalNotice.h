// The notice a terminal too small for the display's grid shows in its place.
#pragma once

#include <string>

// The output that clears a terminal of Columns x Rows cells in its own
// colours and writes, from its top line, the notice that it is smaller than
// GridColumns x GridRows: the words wrapped to the width there is, a size
// never broken, and how to leave on a line of its own. Used by the
// terminal's screen.
std::string SmallTerminalNotice(int GridColumns, int GridRows, int Columns, int Rows);

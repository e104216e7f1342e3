// The notice a terminal too small for the display's grid shows in its place.
#pragma once

#include <string>

// The output that clears a terminal of Columns x Rows cells in its own
// colours and writes, from its top line, the notice that it is smaller than
// GridColumns x GridRows, and how to get past it: a larger terminal (an
// xterm of that size, for one), the window where a display is reachable,
// --calc for one answer, or a terminal of GridColumns and ViewRows that
// shows part of the screen. The words wrapped to the width there is, a size
// or an example never broken; how to leave on a line of its own, the last
// one where the rest does not fit. Used by the terminal's screen.
std::string SmallTerminalNotice(int GridColumns, int GridRows, int ViewRows, int Columns, int Rows);

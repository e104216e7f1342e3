// The program's blinking cursor shown with the terminal's own cursor: it
// stands where the program's key wait blinks, from the moment the wait
// begins to its end, the cell under it put back, and it is placed, shaped
// and shown or hidden at the end of an update.
#include <string>

#include "host/terminal/TerminalScreen.h"

namespace {

constexpr uint8_t CursorColour = 15;  // the key wait draws its cursor in white

// Whether the cell shows the insert cursor: the whole cell white.
bool WhiteBlock(const TerminalCell& Cell) {
  return Cell.Text == " " && !Cell.Block && Cell.Background == CursorColour && Cell.Foreground == CursorColour;
}

}  // namespace

int TerminalScreen::KeyWaitCell(const DisplayState& State, int Rows) const {
  int Column, Row;
  if (State.Mode != GraphicsMode || !KeyboardWaitPosition(&Column, &Row)) return -1;
  if (Column < 0 || Column >= TextColumns || Row < 0 || Row >= Rows) return -1;  // parked off the grid: no cursor
  return Row * TextColumns + Column;
}

void TerminalScreen::FindKeyWait(const DisplayState& State, int Rows) {
  int Wait = TerminalCursor ? KeyWaitCell(State, Rows) : -1;
  if (Wait == CursorAt) return;
  CursorAt = Wait;
  // A wait on a new cell: what the cell showed until now is what it shows
  // without the cursor, unless that was the cursor's block.
  SteadyKnown = Wait >= 0 && static_cast<size_t>(Wait) < Content.size() && !WhiteBlock(Content[Wait]);
  if (SteadyKnown) Steady = Content[Wait];
}

void TerminalScreen::FollowCursor() {
  if (CursorAt < 0 || !Changed[CursorAt]) return;
  const TerminalCell& Now = Content[CursorAt];
  if (Now.Underline) {
    // The glyph under the underline is known.
    Shape = CursorShape::Underline;
    Steady = Now;
    Steady.Underline = false;
    SteadyKnown = true;
  } else if (WhiteBlock(Now)) {
    Shape = CursorShape::Block;
  } else {
    // The cursor blinks off: the cell as it is.
    Steady = Now;
    SteadyKnown = true;
    return;
  }
  // Under the cursor the cell is shown as it is without it; under a block not
  // known yet, as it was shown, until the cursor's next blink shows it.
  if (SteadyKnown)
    Content[CursorAt] = Steady;
  else
    Changed[CursorAt] = false;
}

void TerminalScreen::PlaceCursor(std::string* Out, int Left, int Top, bool Wrote) {
  if (!TerminalCursor) return;
  int Row = CursorAt < 0 ? -1 : Top + CursorAt / TextColumns;
  if (Row < 0 || Row >= TerminalRows) {
    // No key wait, or one on a row the view does not show.
    if (CursorVisible) *Out += "\x1b[?25l";
    CursorVisible = false;
    return;
  }
  // Until the program draws it, the cursor has the shape it last had, and
  // overwrite mode's underline at first.
  CursorShape Wanted = Shape == CursorShape::None ? CursorShape::Underline : Shape;
  if (Wanted != ShapeSent) {
    *Out += Wanted == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";  // blinking block, blinking underline
    ShapeSent = Wanted;
  }
  if (Wrote || !CursorVisible || SavedAt != CursorAt) {
    if (SavedAt == CursorAt && !Selected) {
      // Back where DECSC left it, in the attributes it saved, which are the
      // ones in use: 2 bytes where a position takes 8.
      *Out +=
          "\x1b"
          "8";
      AttributesKnown = SavedKnown;
      CurrentForeground = SavedForeground, CurrentBackground = SavedBackground;
      CurrentUnderline = SavedUnderline, CurrentBold = SavedBold;
    } else {
      *Out += "\x1b[" + std::to_string(Row + 1) + ";" + std::to_string(Left + CursorAt % TextColumns + 1) +
              "H\x1b"
              "7";
      SavedAt = CursorAt;
      SavedKnown = AttributesKnown;
      SavedForeground = CurrentForeground, SavedBackground = CurrentBackground;
      SavedUnderline = CurrentUnderline, SavedBold = CurrentBold;
    }
  }
  if (!CursorVisible) *Out += "\x1b[?25h";
  CursorVisible = true;
}

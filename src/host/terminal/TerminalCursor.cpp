// The program's blinking cursor shown with the terminal's own cursor: found
// among the changed cells, the cell under it put back, and the terminal's
// cursor placed, shaped and shown or hidden at the end of an update.
#include <string>

#include "host/terminal/TerminalScreen.h"

namespace {

constexpr uint8_t CursorColour = 15;  // the key wait draws its cursor in white

// Whether two cells look the same on the terminal: a blank shows no foreground.
bool SameLook(const TerminalCell& A, const TerminalCell& B) {
  bool Blank = A.Text == " " && !A.Underline;
  return A.Text == B.Text && A.Background == B.Background && A.Underline == B.Underline && A.Bold == B.Bold &&
         (Blank || A.Foreground == B.Foreground);
}

}  // namespace

void TerminalScreen::FollowCursor(const DisplayState& State, int Rows) {
  if (!TerminalCursor || State.Mode != GraphicsMode) {
    CursorAt = -1;
    return;
  }
  int Count = TextColumns * Rows, Found = -1;
  CursorShape FoundShape = CursorShape::None;
  for (int Cell = 0; Cell < Count; ++Cell) {
    if (!Changed[Cell]) continue;
    const TerminalCell& Now = Content[Cell];
    if (Now.Underline) {
      Found = Cell, FoundShape = CursorShape::Underline;
    } else if (Now.Text == " " && !Now.Block && Now.Background == CursorColour && Now.Foreground == CursorColour) {
      Found = Cell, FoundShape = CursorShape::Block;  // the insert cursor: the whole cell white
    }
  }
  if (Found >= 0) {
    if (Found != CursorAt) SteadyKnown = false;
    CursorAt = Found;
    Shape = FoundShape;
    if (Shape == CursorShape::Underline) {
      // The glyph under the underline is known.
      Steady = Content[Found];
      Steady.Underline = false;
      SteadyKnown = true;
    }
    // Under a block the cell is as it was shown, until the cursor's next
    // blink shows it.
    if (SteadyKnown)
      Content[Found] = Steady;
    else
      Changed[Found] = false;
  } else if (CursorAt >= 0 && CursorAt < Count && Changed[CursorAt]) {
    // The cursor is off: blinking, when the cell shows what it showed under
    // the cursor; gone, when it shows something else.
    if (!SteadyKnown) {
      Steady = Content[CursorAt];
      SteadyKnown = true;
    } else if (!SameLook(Content[CursorAt], Steady)) {
      CursorAt = -1;
    }
  } else if (CursorAt >= Count) {
    CursorAt = -1;
  }
}

void TerminalScreen::PlaceCursor(std::string* Out, int Left, int Top, bool Wrote) {
  if (!TerminalCursor) return;
  if (CursorAt < 0) {
    if (CursorVisible) *Out += "\x1b[?25l";
    CursorVisible = false;
    return;
  }
  if (Shape != ShapeSent) {
    *Out += Shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";  // blinking block, blinking underline
    ShapeSent = Shape;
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
      *Out += "\x1b[" + std::to_string(Top + CursorAt / TextColumns + 1) + ";" +
              std::to_string(Left + CursorAt % TextColumns + 1) +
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

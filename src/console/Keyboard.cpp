#include "console/Keyboard.h"

#include <algorithm>

#include "console/Furniture.h"
#include "console/TextOutput.h"
#include "platform/Display.h"
#include "platform/Font.h"
#include "platform/KeyboardBios.h"
#include "platform/Timer.h"
#include "platform/VideoBios.h"

uint8_t LastScanCode = 0;
bool CursorShown = false;
bool InsertMode = false;
uint16_t LastTick = 0;

namespace {

constexpr uint16_t HeldKeyStroke = 0x001F;  // character 1Fh, scan code 0
constexpr uint8_t ParkedRow = 32;           // the help viewer's wait, which watches the shift keys

void DrawUnderline(uint8_t Column, uint8_t Row) {
  for (int Line = 13; Line <= 14; ++Line) {
    long Offset = (static_cast<long>(GlyphHeight) * Row + Line) * BytesPerLine + Column;
    if (Column < TextColumns && Offset < PlaneBytes) DisplayStore(static_cast<uint16_t>(Offset), 0xFF);
  }
}

// Ticks from Tick until the phase (Tick div 3, odd or even) turns; the low
// word's wrap to 0 turns it too.
uint16_t TicksToNextPhase(uint16_t Tick) {
  uint32_t Next = std::min<uint32_t>((uint32_t{Tick} / 3 + 1) * 3, 0x10000);
  return static_cast<uint16_t>(Next - Tick);
}

}  // namespace

uint8_t GetKey() {
  uint16_t Key = BiosReadKey();
  LastScanCode = static_cast<uint8_t>(Key >> 8);
  uint8_t Character = static_cast<uint8_t>(Key);
  switch (Character) {
    case 'e':
    case 'v':
    case 's':
    case 'w':
    case 'a':
    case 'b':
    case 'c':
      return static_cast<uint8_t>(Character - 'a' + 'A');
    case 'K':
    case 'N':
    case 'P':
      return static_cast<uint8_t>(Character - 'A' + 'a');
    case 'u':
    case 'U':
      return FontMicro;
    default:
      return Character;
  }
}

void WaitForKey(uint8_t Column, uint8_t Row) {
  BiosSetCursor(Column, Row);
  uint8_t Saved = BiosReadCharacter();
  bool Waiting;
  do {
    Waiting = BiosKeyWaiting();
    LastTick = BiosTicks();
    bool OddPhase = (LastTick / 3) & 1;
    if (!OddPhase && !CursorShown) {
      if (InsertMode)
        DrawGlyphs(Column, Row, MakeText<1>("█"));
      else
        DrawUnderline(Column, Row);
      CursorShown = true;
    }
    if ((OddPhase && CursorShown) || Waiting) {
      DrawGlyphs(Column, Row, TextSpan(&Saved, 1));
      ShowClock();
      CursorShown = false;
    }
    if (Row == ParkedRow) {
      uint16_t Shift = BiosShiftState();
      // Left Ctrl and left Alt alone give at most 3 in the keys-held byte.
      if ((Shift & ShiftRightShift) || (Shift >> 8) > (HeldLeftCtrl | HeldLeftAlt) >> 8) BiosStoreKey(HeldKeyStroke);
    }
    // A pass changes nothing until the phase turns or input comes (a held
    // key moves the input too), so the platform may sleep until then.
    if (!Waiting) TimerIdleFor(TicksToNextPhase(LastTick));
  } while (!Waiting);
}

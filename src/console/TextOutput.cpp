/*
 * Puts text on the graphics screen by two routes and reads it back. DrawGlyphs copies glyph bytes
 * from PrivateFont to the display, so LoadPrivateFont must run first; WriteText goes through the
 * BIOS and obeys TextColour. ReadCells recovers characters from the screen itself, on the row held
 * in CurrentRow.
 */
#include "console/TextOutput.h"

#include <cstring>

#include "platform/Display.h"
#include "platform/VideoBios.h"

uint8_t TextColour = 15;
uint8_t PrivateFont[4096];
ShortString<26> EntryBuffer;
uint8_t CurrentRow = 21;

namespace {

constexpr int MaxTextLength = 80;       // texts are cut to one screen row
ShortString<MaxTextLength> OutputBuffer;  // what the BIOS string call reads

int CutLength(TextSpan Text) { return Text.Length < MaxTextLength ? Text.Length : MaxTextLength; }

}  // namespace

void LoadPrivateFont() {
  uint8_t RowsMinusOne;
  const uint8_t* RomFont = BiosFontInformation(&RowsMinusOne);
  std::memcpy(PrivateFont, RomFont, sizeof PrivateFont);
}

void ClearWindow(uint8_t Colour, uint8_t Left, uint8_t Top, uint8_t Right, uint8_t Bottom) {
  BiosClearWindow(Colour, Left, Top, Right, Bottom);
}

void DrawGlyphs(uint8_t Column, uint8_t Row, TextSpan Text) {
  int Length = CutLength(Text);
  for (int k = 0; k < Length && Column + k < TextColumns; ++k) {
    const uint8_t* Glyph = &PrivateFont[GlyphHeight * Text.Chars[k]];
    for (int Line = 0; Line < GlyphHeight; ++Line) {
      long Offset = (static_cast<long>(GlyphHeight) * Row + Line) * BytesPerLine + Column + k;
      // Tested before narrowing to 16 bits, so a row beyond the plane is dropped instead of
      // wrapping round.
      if (Offset < PlaneBytes) DisplayStore(static_cast<uint16_t>(Offset), Glyph[Line]);
    }
  }
}

void WriteText(uint8_t Column, uint8_t Row, TextSpan Text) {
  int Length = CutLength(Text);
  OutputBuffer.Length = static_cast<uint8_t>(Length);
  std::memcpy(OutputBuffer.Chars, Text.Chars, Length);
  if ((TextColour == 156 || TextColour == 157) && Length > 0) {
    int Right = Column + Length - 1;
    // The bar must come first, because bit 7 makes the text XOR with it: 12 over bar 3, or 13 over
    // bar 2, both give 15.
    ClearWindow(159 - TextColour, Column, Row, static_cast<uint8_t>(Right < 255 ? Right : 255), Row);
  }
  BiosWriteString(OutputBuffer.Chars, OutputBuffer.Length, Column, Row, TextColour);
}

ShortString<12> IntToText(int Value, bool WithColon) {
  ShortString<12> Text{};
  char Digits[12];
  int Count = 0;
  long Magnitude = Value < 0 ? -static_cast<long>(Value) : Value;
  // Digits come out lowest first; the body runs once even for 0.
  do {
    Digits[Count++] = static_cast<char>('0' + Magnitude % 10);
    Magnitude /= 10;
  } while (Magnitude > 0);
  if (Value < 0) Digits[Count++] = '-';
  for (int Pad = Count; Pad < 3; ++Pad) Text.Chars[Text.Length++] = ' ';
  while (Count > 0) Text.Chars[Text.Length++] = static_cast<uint8_t>(Digits[--Count]);
  if (WithColon) {
    // Expects 0..99: 7 is padded to "  7" and becomes ":07", while 123 would lose its first digit.
    if (Value < 10) Text.Chars[1] = '0';
    Text.Chars[0] = ':';
  }
  return Text;
}

void ReadCells(uint8_t Column, uint8_t Count) {
  if (Count > 26) Count = 26;
  EntryBuffer.Length = Count;
  for (int i = 1; i <= Count; ++i) {
    // Reading a cell moves the BIOS cursor, which stays on the last one read.
    BiosSetCursor(static_cast<uint8_t>(Column + i), CurrentRow);
    uint8_t Character = BiosReadCharacter();
    EntryBuffer.Chars[i - 1] = Character == 0 ? ' ' : Character;
  }
}

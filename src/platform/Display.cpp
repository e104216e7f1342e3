#include "platform/Display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/Font.h"

DisplayState Display;

void DisplayStore(uint16_t Offset, uint8_t Value) {
  for (auto& Plane : Display.Planes) Plane[Offset] = Value;
  ++Display.Generation;
}

namespace {

// Runs of bytes within pixel lines (a few cells, a row, a screen), moved in
// words of 16, 8, 4 or 2 bytes in line; the last word overlaps the one before
// it rather than leaving bytes over. The word is chosen once for all the
// lines of a block. Long runs go to the library.
struct Bytes16 {
  uint64_t Low, High;
};

template <typename Word>
struct Words {
  static void Copy(uint8_t* To, const uint8_t* From, int Count) {
    Word Part;
    for (int i = 0; i + static_cast<int>(sizeof Part) < Count; i += sizeof Part) {
      std::memcpy(&Part, From + i, sizeof Part);
      std::memcpy(To + i, &Part, sizeof Part);
    }
    std::memcpy(&Part, From + Count - sizeof Part, sizeof Part);
    std::memcpy(To + Count - sizeof Part, &Part, sizeof Part);
  }
};
struct OneByte {
  static void Copy(uint8_t* To, const uint8_t* From, int) { *To = *From; }
};
struct Library {
  static void Copy(uint8_t* To, const uint8_t* From, int Count) { std::memcpy(To, From, static_cast<size_t>(Count)); }
};

// Lines runs of Width bytes, BytesPerLine apart in the plane at To, from
// lines Step bytes apart at From (Step 0: the same bytes for every line).
template <typename Mover>
void CopyLines(uint8_t* To, const uint8_t* From, int Width, int Lines, int Step) {
  for (int Line = 0; Line < Lines; ++Line) Mover::Copy(To + Line * BytesPerLine, From + Line * Step, Width);
}

void CopyBlock(uint8_t* To, const uint8_t* From, int Width, int Lines, int Step) {
  if (Width > 256)
    CopyLines<Library>(To, From, Width, Lines, Step);
  else if (Width >= 16)
    CopyLines<Words<Bytes16>>(To, From, Width, Lines, Step);
  else if (Width >= 8)
    CopyLines<Words<uint64_t>>(To, From, Width, Lines, Step);
  else if (Width >= 4)
    CopyLines<Words<uint32_t>>(To, From, Width, Lines, Step);
  else if (Width >= 2)
    CopyLines<Words<uint16_t>>(To, From, Width, Lines, Step);
  else
    CopyLines<OneByte>(To, From, Width, Lines, Step);
}

// What a fill copies into each line of its plane.
constexpr std::array<uint8_t, 256> Repeated(uint8_t Value) {
  std::array<uint8_t, 256> Bytes{};
  for (uint8_t& Byte : Bytes) Byte = Value;
  return Bytes;
}
constexpr std::array<uint8_t, 256> SetBits = Repeated(0xFF), ClearBits = Repeated(0);

void XorRun(uint8_t* To, const uint8_t* From, int Count) {
  int i = 0;
  for (; i + 8 <= Count; i += 8) {
    uint64_t A, B;
    std::memcpy(&A, To + i, 8);
    std::memcpy(&B, From + i, 8);
    A ^= B;
    std::memcpy(To + i, &A, 8);
  }
  for (; i < Count; ++i) To[i] ^= From[i];
}

// Eight words of eight bytes turned over: byte k of word j becomes byte j of
// word k (three rounds, swapping ever larger blocks).
void TurnWords(uint64_t Words[8]) {
  auto Swap = [Words](int A, int B, int Shift, uint64_t Mask) {
    uint64_t Differ = ((Words[A] >> Shift) ^ Words[B]) & Mask;
    Words[B] ^= Differ;
    Words[A] ^= Differ << Shift;
  };
  for (int i = 0; i < 8; i += 2) Swap(i, i + 1, 8, 0x00FF00FF00FF00FFull);
  for (int i : {0, 1, 4, 5}) Swap(i, i + 2, 16, 0x0000FFFF0000FFFFull);
  for (int i = 0; i < 4; ++i) Swap(i, i + 4, 32, 0x00000000FFFFFFFFull);
}

// The glyphs of Codes side by side, line after line, Count bytes a line:
// eight at a time a turn of their words, the rest byte by byte.
void LayGlyphs(const uint8_t* Font, const uint8_t* Codes, int Count, uint8_t* Block) {
  int k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= Count; k += 8)
      for (int Half = 0; Half < 2; ++Half) {
        uint64_t Words[8];
        for (int i = 0; i < 8; ++i) std::memcpy(&Words[i], &Font[16 * Codes[k + i] + 8 * Half], 8);
        TurnWords(Words);
        for (int Line = 0; Line < 8; ++Line) std::memcpy(&Block[(8 * Half + Line) * Count + k], &Words[Line], 8);
      }
  }
  for (; k < Count; ++k)
    for (int Line = 0; Line < 16; ++Line) Block[Line * Count + k] = Font[16 * Codes[k] + Line];
}

}  // namespace

void DisplayDrawBlock(int Offset, const uint8_t* Bits, int Width, int Lines, uint8_t Colour, bool Xor) {
  if (Width <= 0 || Lines <= 0 || Offset >= PlaneBytes) return;
  if (!Bits && Width == BytesPerLine) Width *= Lines, Lines = 1;  // whole lines of a fill: one run
  if (Offset + (Lines - 1) * BytesPerLine + Width > PlaneBytes) {
    // The block runs past the planes' end: line by line, each cut there.
    for (int Line = 0; Line < Lines && Offset < PlaneBytes; ++Line, Offset += BytesPerLine)
      DisplayDrawBlock(Offset, Bits ? Bits + Line * Width : nullptr, std::min(Width, PlaneBytes - Offset), 1, Colour,
                       Xor);
    return;
  }
  for (int Plane = 0; Plane < 4; ++Plane) {
    bool On = (Colour >> Plane) & 1;
    uint8_t* To = &Display.Planes[Plane][Offset];
    if (Xor && Bits) {
      if (On)
        for (int Line = 0; Line < Lines; ++Line) XorRun(To + Line * BytesPerLine, Bits + Line * Width, Width);
    } else if (!On || !Bits) {
      if (Width > 256) {
        for (int Line = 0; Line < Lines; ++Line) std::memset(To + Line * BytesPerLine, On ? 0xFF : 0, Width);
      } else {
        CopyBlock(To, On ? SetBits.data() : ClearBits.data(), Width, Lines, 0);
      }
    } else {
      CopyBlock(To, Bits, Width, Lines, Width);
    }
  }
  ++Display.Generation;
}

void DisplayStoreBlock(uint16_t Offset, const uint8_t* Bytes, int Width, int Lines) {
  DisplayDrawBlock(Offset, Bytes, Width, Lines, 15, false);
}

void DisplayDrawGlyphs(int Offset, const uint8_t* Font, const uint8_t* Codes, int Count, uint8_t Colour, bool Xor) {
  if (Count <= 0) return;
  uint8_t Block[16 * BytesPerLine];
  if (Count > BytesPerLine) Count = BytesPerLine;
  if (Count > 1) LayGlyphs(Font, Codes, Count, Block);
  DisplayDrawBlock(Offset, Count > 1 ? Block : &Font[16 * Codes[0]], Count, 16, Colour, Xor);  // one glyph is its block
}

void DisplayStoreGlyphs(uint16_t Offset, const uint8_t* Font, const uint8_t* Codes, int Count) {
  DisplayDrawGlyphs(Offset, Font, Codes, Count, 15, false);
}

uint8_t DisplayPixel(const DisplayState& State, int X, int Y) {
  int Offset = Y * BytesPerLine + X / 8;
  if (X < 0 || X >= GraphicsWidth || Y < 0 || Offset >= PlaneBytes) return 0;
  uint8_t Bit = 0x80 >> (X % 8);
  uint8_t Index = 0;
  for (int Plane = 0; Plane < 4; ++Plane)
    if (State.Planes[Plane][Offset] & Bit) Index |= 1 << Plane;
  return Index;
}

uint32_t EgaToRgb(uint8_t Value) {
  static const uint32_t Levels[4] = {0, 85, 170, 255};
  auto Channel = [Value](int HighBit, int LowBit) {
    return Levels[2 * ((Value >> HighBit) & 1) + ((Value >> LowBit) & 1)];
  };
  return Channel(2, 5) << 16 | Channel(1, 4) << 8 | Channel(0, 3);
}

void DisplayPictureSize(const DisplayState& State, int* Width, int* Height) {
  *Width = GraphicsWidth;
  *Height = State.Mode == GraphicsMode ? GraphicsHeight : 400;
}

namespace {

// Each byte value spread over eight bytes, bit 7 into the first: byte k of
// Spread[b] is bit 7 - k of b. Four of them, shifted by their planes, give
// the colour indices of a plane byte's eight pixels at once.
struct SpreadTable {
  uint64_t Bytes[256];
  SpreadTable() {
    for (int Value = 0; Value < 256; ++Value) {
      uint64_t Wide = 0;
      for (int Bit = 0; Bit < 8; ++Bit)
        if (Value & (0x80 >> Bit)) Wide |= uint64_t{1} << (8 * Bit);
      Bytes[Value] = Wide;
    }
  }
};
const SpreadTable Spread;

}  // namespace

void DisplayRender(const DisplayState& State, uint32_t* Pixels) {
  uint32_t Colours[16];
  for (int i = 0; i < 16; ++i) Colours[i] = EgaToRgb(State.Palette[i] & 0x3F);
  if (State.Mode == GraphicsMode) {
    for (int Offset = 0; Offset < GraphicsHeight * BytesPerLine; ++Offset) {
      uint64_t Indices = Spread.Bytes[State.Planes[0][Offset]] | Spread.Bytes[State.Planes[1][Offset]] << 1 |
                         Spread.Bytes[State.Planes[2][Offset]] << 2 | Spread.Bytes[State.Planes[3][Offset]] << 3;
      uint32_t* Out = &Pixels[Offset * 8];
      for (int Bit = 0; Bit < 8; ++Bit) Out[Bit] = Colours[(Indices >> (8 * Bit)) & 15];
    }
    return;
  }
  // Text mode: a 400-line picture; with 50 rows each cell is 8 lines high and
  // shows every other line of the 8x16 glyph.
  int Rows = State.TextRows > 25 ? 50 : 25;
  int CellHeight = 400 / Rows;
  for (int Row = 0; Row < Rows; ++Row) {
    for (int Column = 0; Column < TextColumns; ++Column) {
      const uint8_t* Glyph = &BiosFontData[16 * State.Cells[Row][Column][0]];
      uint8_t Attribute = State.Cells[Row][Column][1];
      uint32_t Fore = Colours[Attribute & 15], Back = Colours[(Attribute >> 4) & 7];
      for (int Line = 0; Line < CellHeight; ++Line) {
        uint8_t Bits = Glyph[Line * 16 / CellHeight];
        uint32_t* Out = &Pixels[(Row * CellHeight + Line) * GraphicsWidth + Column * 8];
        for (int Bit = 0; Bit < 8; ++Bit) Out[Bit] = Bits & (0x80 >> Bit) ? Fore : Back;
      }
    }
  }
}

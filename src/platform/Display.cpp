#include "platform/Display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Font.h"

DisplayState Display;
DisplayChanges DisplayChanged = {true, 0, 0, {}, {}};

bool DisplayChangesPending() { return DisplayChanged.Everything || DisplayChanged.FirstLine < DisplayChanged.EndLine; }

void DisplayMark(int Line, int Column, int Count) {
  int Lines = Display.Mode == GraphicsMode ? GraphicsHeight : DisplayTextRows(Display);
  if (Line < 0 || Line >= Lines || Column >= TextColumns || Count <= 0) return;  // where nothing shows
  int End = Column + Count < TextColumns ? Column + Count : TextColumns;
  DisplayChanges& Changes = DisplayChanged;
  if (Changes.First[Line] >= Changes.End[Line]) {
    Changes.First[Line] = static_cast<uint8_t>(Column);
    Changes.End[Line] = static_cast<uint8_t>(End);
  } else {
    if (Column < Changes.First[Line]) Changes.First[Line] = static_cast<uint8_t>(Column);
    if (End > Changes.End[Line]) Changes.End[Line] = static_cast<uint8_t>(End);
  }
  if (Changes.FirstLine >= Changes.EndLine) {
    Changes.FirstLine = Line;
    Changes.EndLine = Line + 1;
  } else {
    if (Line < Changes.FirstLine) Changes.FirstLine = Line;
    if (Line >= Changes.EndLine) Changes.EndLine = Line + 1;
  }
}

void DisplayMarkEverything() { DisplayChanged.Everything = true; }

void DisplayClearChanges() {
  for (int Line = DisplayChanged.FirstLine; Line < DisplayChanged.EndLine; ++Line)
    DisplayChanged.First[Line] = DisplayChanged.End[Line] = 0;
  DisplayChanged.Everything = false;
  DisplayChanged.FirstLine = DisplayChanged.EndLine = 0;
}

void DisplayStore(uint16_t Offset, uint8_t Value) {
  bool Same = true;
  for (auto& Plane : Display.Planes) {
    Same = Same && Plane[Offset] == Value;
    Plane[Offset] = Value;
  }
  if (!Same && Display.Mode == GraphicsMode) DisplayMark(Offset / BytesPerLine, Offset % BytesPerLine);
}

namespace {

// Runs of bytes within pixel lines (a few cells, a row), moved in words of
// 16, 8, 4 or 2 bytes in line; the last word overlaps the one before it rather
// than leaving bytes over. The word is chosen once for all the lines of a
// block. Each move tells whether it changed a byte, for the change marks.
struct Bytes16 {
  uint64_t Low, High;
  bool operator!=(const Bytes16& Other) const { return Low != Other.Low || High != Other.High; }
};

template <typename Word>
struct Words {
  static bool Copy(uint8_t* To, const uint8_t* From, int Count) {
    // Compared first, then written: no load of what a store just wrote (the
    // last word overlaps), and an unchanged run is left alone.
    int Last = Count - static_cast<int>(sizeof(Word));
    auto Differs = [&](int At) {
      Word Old, New;
      std::memcpy(&Old, To + At, sizeof Old);
      std::memcpy(&New, From + At, sizeof New);
      return Old != New;
    };
    bool Changed = Differs(Last);
    for (int i = 0; i < Last && !Changed; i += sizeof(Word)) Changed = Differs(i);
    if (!Changed) return false;
    for (int i = 0; i < Last; i += sizeof(Word)) std::memcpy(To + i, From + i, sizeof(Word));
    std::memcpy(To + Last, From + Last, sizeof(Word));
    return true;
  }
};
struct OneByte {
  static bool Copy(uint8_t* To, const uint8_t* From, int) {
    bool Changed = *To != *From;
    *To = *From;
    return Changed;
  }
};

// Lines runs of Width bytes, BytesPerLine apart in the plane at To, from
// lines Step bytes apart at From (Step 0: the same bytes for every line);
// Line i's bit set in Changed (bit i % 64 of word i / 64) for each line
// whose bytes changed.
template <typename Mover>
void CopyLines(uint8_t* To, const uint8_t* From, int Width, int Lines, int Step, uint64_t* Changed) {
  for (int Line = 0; Line < Lines; ++Line)
    if (Mover::Copy(To + Line * BytesPerLine, From + Line * Step, Width))
      Changed[Line / 64] |= uint64_t{1} << (Line % 64);
}

void CopyBlock(uint8_t* To, const uint8_t* From, int Width, int Lines, int Step, uint64_t* Changed) {
  if (Width >= 16)
    CopyLines<Words<Bytes16>>(To, From, Width, Lines, Step, Changed);
  else if (Width >= 8)
    CopyLines<Words<uint64_t>>(To, From, Width, Lines, Step, Changed);
  else if (Width >= 4)
    CopyLines<Words<uint32_t>>(To, From, Width, Lines, Step, Changed);
  else if (Width >= 2)
    CopyLines<Words<uint16_t>>(To, From, Width, Lines, Step, Changed);
  else
    CopyLines<OneByte>(To, From, Width, Lines, Step, Changed);
}

// What a fill copies into each line of its plane: a line's worth of bytes.
constexpr std::array<uint8_t, BytesPerLine> Repeated(uint8_t Value) {
  std::array<uint8_t, BytesPerLine> Bytes{};
  for (uint8_t& Byte : Bytes) Byte = Value;
  return Bytes;
}
constexpr std::array<uint8_t, BytesPerLine> SetBits = Repeated(0xFF), ClearBits = Repeated(0);

// XORs Count bytes of From into To; whether any byte of From is set (and so
// changed what it met).
bool XorRun(uint8_t* To, const uint8_t* From, int Count) {
  uint64_t Any = 0;
  int i = 0;
  for (; i + 8 <= Count; i += 8) {
    uint64_t A, B;
    std::memcpy(&A, To + i, 8);
    std::memcpy(&B, From + i, 8);
    Any |= B;
    A ^= B;
    std::memcpy(To + i, &A, 8);
  }
  for (; i < Count; ++i) {
    Any |= From[i];
    To[i] ^= From[i];
  }
  return Any != 0;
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
#if defined(__SSE2__)
  // With SSE2, eight glyphs of 16 lines turned at once in three rounds of
  // interleaving: bytes, then pairs, then fours.
  for (; k + 8 <= Count; k += 8) {
    __m128i Glyphs[8], Pairs[8], Fours[8];
    for (int i = 0; i < 8; ++i)
      Glyphs[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&Font[GlyphHeight * Codes[k + i]]));
    for (int i = 0; i < 8; i += 2) {
      Pairs[i] = _mm_unpacklo_epi8(Glyphs[i], Glyphs[i + 1]);      // lines 0-7 of glyphs i, i + 1
      Pairs[i + 1] = _mm_unpackhi_epi8(Glyphs[i], Glyphs[i + 1]);  // lines 8-15
    }
    for (int Half = 0; Half < 2; ++Half)
      for (int Group = 0; Group < 2; ++Group) {
        const __m128i* A = &Pairs[4 * Group + Half];                       // glyphs 4 Group, 4 Group + 1
        Fours[4 * Group + 2 * Half] = _mm_unpacklo_epi16(A[0], A[2]);      // lines 8 Half + 0..3
        Fours[4 * Group + 2 * Half + 1] = _mm_unpackhi_epi16(A[0], A[2]);  // lines 8 Half + 4..7
      }
    for (int Quarter = 0; Quarter < 4; ++Quarter) {  // lines 4 Quarter .. 4 Quarter + 3
      __m128i Lines[2] = {_mm_unpacklo_epi32(Fours[Quarter], Fours[4 + Quarter]),
                          _mm_unpackhi_epi32(Fours[Quarter], Fours[4 + Quarter])};
      for (int i = 0; i < 2; ++i) {
        uint8_t* To = &Block[(4 * Quarter + 2 * i) * Count + k];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(To), Lines[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(To + Count), _mm_srli_si128(Lines[i], 8));
      }
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= Count; k += 8)
      for (int Half = 0; Half < 2; ++Half) {
        uint64_t Words[8];
        for (int i = 0; i < 8; ++i) std::memcpy(&Words[i], &Font[GlyphHeight * Codes[k + i] + 8 * Half], 8);
        TurnWords(Words);
        for (int Line = 0; Line < 8; ++Line) std::memcpy(&Block[(8 * Half + Line) * Count + k], &Words[Line], 8);
      }
  }
  for (; k < Count; ++k)
    for (int Line = 0; Line < GlyphHeight; ++Line) Block[Line * Count + k] = Font[GlyphHeight * Codes[k] + Line];
}

}  // namespace

void DisplayDrawBlock(int Offset, const uint8_t* Bits, int Width, int Lines, uint8_t Colour, bool Xor) {
  if (Width <= 0 || Lines <= 0 || Offset >= PlaneBytes) return;
  if (Width > BytesPerLine) Width = BytesPerLine;  // a line at most: blocks come from cells of one row
  if (Offset + (Lines - 1) * BytesPerLine + Width > PlaneBytes) {
    // The block runs past the planes' end: line by line, each cut there.
    for (int Line = 0; Line < Lines && Offset < PlaneBytes; ++Line, Offset += BytesPerLine)
      DisplayDrawBlock(Offset, Bits ? Bits + Line * Width : nullptr, std::min(Width, PlaneBytes - Offset), 1, Colour,
                       Xor);
    return;
  }
  if (Lines > GraphicsHeight) {  // more than a screen: a screen's lines at a time
    DisplayDrawBlock(Offset, Bits, Width, GraphicsHeight, Colour, Xor);
    DisplayDrawBlock(Offset + GraphicsHeight * BytesPerLine, Bits ? Bits + GraphicsHeight * Width : nullptr, Width,
                     Lines - GraphicsHeight, Colour, Xor);
    return;
  }
  uint64_t Changed[(GraphicsHeight + 63) / 64];  // a bit a line
  for (int Word = 0; Word < (Lines + 63) / 64; ++Word) Changed[Word] = 0;
  for (int Plane = 0; Plane < 4; ++Plane) {
    bool On = (Colour >> Plane) & 1;
    uint8_t* To = &Display.Planes[Plane][Offset];
    if (Xor && Bits) {
      if (On)
        for (int Line = 0; Line < Lines; ++Line)
          if (XorRun(To + Line * BytesPerLine, Bits + Line * Width, Width))
            Changed[Line / 64] |= uint64_t{1} << (Line % 64);
    } else if (!On || !Bits) {
      CopyBlock(To, On ? SetBits.data() : ClearBits.data(), Width, Lines, 0, Changed);
    } else {
      CopyBlock(To, Bits, Width, Lines, Width, Changed);
    }
  }
  if (Display.Mode != GraphicsMode) return;
  // The changed lines' spans, and the lines' range once for the block.
  int FirstLine = Offset / BytesPerLine, Column = Offset % BytesPerLine, End = std::min(Column + Width, TextColumns);
  int Shown = std::min(Lines, GraphicsHeight - FirstLine), Marked = -1, LastMarked = -1;
  DisplayChanges& Changes = DisplayChanged;
  for (int Line = 0; Line < Shown; ++Line) {
    if (!(Changed[Line / 64] >> (Line % 64) & 1)) continue;
    int At = FirstLine + Line;
    if (Changes.First[At] >= Changes.End[At]) {
      Changes.First[At] = static_cast<uint8_t>(Column);
      Changes.End[At] = static_cast<uint8_t>(End);
    } else {
      Changes.First[At] = std::min<uint8_t>(Changes.First[At], static_cast<uint8_t>(Column));
      Changes.End[At] = std::max<uint8_t>(Changes.End[At], static_cast<uint8_t>(End));
    }
    if (Marked < 0) Marked = At;
    LastMarked = At;
  }
  if (Marked >= 0) {
    // The first and the last line stand for the range between (DisplayMark widens it).
    int FirstSpan = Changes.First[Marked], LastSpan = Changes.First[LastMarked];
    DisplayMark(Marked, FirstSpan, Changes.End[Marked] - FirstSpan);
    DisplayMark(LastMarked, LastSpan, Changes.End[LastMarked] - LastSpan);
  }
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

void DisplayPaletteRgb(const DisplayState& State, uint32_t Rgb[16]) {
  for (int i = 0; i < 16; ++i) Rgb[i] = EgaToRgb(State.Palette[i] & 0x3F);
}

int DisplayTextRows(const DisplayState& State) {
  return State.Mode == GraphicsMode ? GraphicsHeight / GlyphHeight : (State.TextRows > 25 ? 50 : 25);
}

void DisplayPictureSize(const DisplayState& State, int* Width, int* Height) {
  *Width = GraphicsWidth;
  *Height = State.Mode == GraphicsMode ? GraphicsHeight : 400;
}

void DisplayRender(const DisplayState& State, uint32_t* Pixels) {
  int Width, Height;
  DisplayPictureSize(State, &Width, &Height);
  DisplayRenderArea(State, {0, 0, Width, Height}, Pixels);
}

int DisplayChangedAreas(const DisplayState& State, const DisplayChanges& Changes, PictureArea* Areas) {
  int Width, Height;
  DisplayPictureSize(State, &Width, &Height);
  if (Changes.Everything) {
    Areas[0] = {0, 0, Width, Height};
    return 1;
  }
  // A line's height in pixels: 1 in mode 12h, a text row's cell height in text mode.
  int LineHeight = State.Mode == GraphicsMode ? 1 : Height / DisplayTextRows(State);
  int Count = 0;
  for (int Line = Changes.FirstLine; Line < Changes.EndLine; ++Line) {
    if (Changes.First[Line] >= Changes.End[Line] || Line * LineHeight >= Height) continue;
    int Left = Changes.First[Line] * GlyphWidth, Right = Changes.End[Line] * GlyphWidth;
    int Top = Line * LineHeight, Bottom = std::min((Line + 1) * LineHeight, Height);
    // A new area after a text row's height of unchanged lines, while there is room for one.
    if (Count == 0 || (Top - Areas[Count - 1].Bottom >= GlyphHeight && Count < MostChangedAreas)) {
      Areas[Count++] = {Left, Top, Right, Bottom};
    } else {
      PictureArea& Area = Areas[Count - 1];
      Area = {std::min(Area.Left, Left), Area.Top, std::max(Area.Right, Right), Bottom};
    }
  }
  return Count;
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

void DisplayRenderArea(const DisplayState& State, PictureArea Area, uint32_t* Pixels) {
  uint32_t Colours[16];
  DisplayPaletteRgb(State, Colours);
  DisplayRenderAreaIn(State, Area, Colours, Pixels);
}

void DisplayRenderAreaIn(const DisplayState& State, PictureArea Area, const uint32_t Colours[16], uint32_t* Pixels) {
  if (State.Mode == GraphicsMode) {
    // A byte of each plane at a time: the colour indices of its eight pixels
    // at once, from four table lookups.
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int Byte = Area.Left / GlyphWidth; Byte * GlyphWidth < Area.Right; ++Byte) {
        int Offset = Y * BytesPerLine + Byte;
        uint64_t Indices = Spread.Bytes[State.Planes[0][Offset]] | Spread.Bytes[State.Planes[1][Offset]] << 1 |
                           Spread.Bytes[State.Planes[2][Offset]] << 2 | Spread.Bytes[State.Planes[3][Offset]] << 3;
        uint32_t* Out = &Pixels[Y * GraphicsWidth + Byte * GlyphWidth];
        for (int Bit = 0; Bit < GlyphWidth; ++Bit) Out[Bit] = Colours[(Indices >> (8 * Bit)) & 15];
      }
    return;
  }
  // Text mode: a 400-line picture; with 50 rows each cell is 8 lines high and
  // shows every other line of the 8x16 glyph.
  int CellHeight = 400 / DisplayTextRows(State);
  for (int Y = Area.Top; Y < Area.Bottom; ++Y) {
    int Row = Y / CellHeight, Line = Y % CellHeight;
    for (int X = Area.Left; X < Area.Right; ++X) {
      int Column = X / GlyphWidth;
      uint8_t Bits = BiosFontData[GlyphHeight * State.Cells[Row][Column][0] + Line * GlyphHeight / CellHeight];
      uint8_t Attribute = State.Cells[Row][Column][1];
      Pixels[Y * GraphicsWidth + X] =
          Bits & (0x80 >> (X % 8)) ? Colours[Attribute & 15] : Colours[(Attribute >> 4) & 7];
    }
  }
}

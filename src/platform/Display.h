// The display hardware of the stand-in PC: the four bit planes of display
// memory at A000h, the sixteen palette registers and the border, and the
// character/attribute cells of the colour text mode at B800h.
#pragma once

#include <cstdint>

constexpr int PlaneBytes = 65536;   // each of the four planes at segment A000h
constexpr int GraphicsWidth = 640;  // mode 12h
constexpr int GraphicsHeight = 480;
constexpr int BytesPerLine = 80;  // eight pixels a byte, bit 7 leftmost
constexpr int TextColumns = 80;
constexpr int TextRowsMax = 50;  // mode 3 with the 8x8 font
constexpr int GlyphWidth = 8;    // the 8x16 character set: pixels a glyph line, bit 7 leftmost
constexpr int GlyphHeight = 16;  // lines (bytes) a glyph

constexpr uint8_t TextMode = 0x03;      // 80 x 25 colour text
constexpr uint8_t GraphicsMode = 0x12;  // 640 x 480, 16 colours

struct DisplayState {
  uint8_t Planes[4][PlaneBytes];               // plane p holds bit p of each pixel's colour index
  uint8_t Palette[16];                         // 6-bit EGA colour values
  uint8_t Border;                              // overscan register, same encoding
  uint8_t Mode;                                // TextMode or GraphicsMode
  uint8_t TextRows;                            // rows of the text screen: 25 (8x16 font) or 50 (8x8)
  uint8_t Cells[TextRowsMax][TextColumns][2];  // text mode: character, attribute
  uint8_t CursorColumn, CursorRow;             // BIOS text position on page 0
  uint8_t Page;                                // active display page
};

// The display. Changed only by the video BIOS stand-in and DisplayStore.
extern DisplayState Display;

// What changed on screen since the host was last shown the display, as the
// platform's own writes mark it. A line is a pixel line in mode 12h and a
// text row in text mode; its changed bytes (mode 12h: eight pixels each) or
// cells are First..End - 1, none when First >= End. Writes that leave memory
// as it was, or fall where nothing shows, mark nothing.
struct DisplayChanges {
  bool Everything;                // a new mode, text rows, palette or border: all is to be drawn again
  int FirstLine, EndLine;         // the lines with changes are among FirstLine..EndLine - 1
  uint8_t First[GraphicsHeight];  // per line
  uint8_t End[GraphicsHeight];
};

// The changes since the last present. Kept by the display services; handed
// to the host and cleared by PlatformPresent.
extern DisplayChanges DisplayChanged;

// Whether anything is marked.
bool DisplayChangesPending();

// Marks Count bytes (mode 12h) or cells (text mode) of Line from Column on,
// and everything. Called by the display services.
void DisplayMark(int Line, int Column, int Count = 1);
void DisplayMarkEverything();

// Clears the marks. Called by PlatformPresent and PlatformReset.
void DisplayClearChanges();

// Stores one byte into all four planes at A000:Offset, as a program does with
// the VGA in write mode 0 and all planes enabled. Called by the cursor.
void DisplayStore(uint16_t Offset, uint8_t Value);

// Draws Lines pixel lines of Width bytes, one below the other from A000:Offset
// on, Bits holding them line after line. In each plane whose bit of Colour
// is set, plain drawing stores the bits and XOR drawing flips by them; in the
// other planes plain drawing stores 0 and XOR drawing changes nothing. Null
// Bits is a fill: every bit set, drawn plain. What would lie past the planes'
// end is dropped; a line whose bytes change is marked (in mode 12h). Called
// by the video BIOS, DisplayDrawGlyphs and DisplayStoreBlock.
void DisplayDrawBlock(int Offset, const uint8_t* Bits, int Width, int Lines, uint8_t Colour, bool Xor);

// Draws Count glyphs (at most a line's 80) side by side from A000:Offset on,
// over 16 pixel lines: the glyph of code c is Font[16c..16c+15], line j in
// byte j. Plain or XOR in Colour as DisplayDrawBlock. Called by the video
// BIOS and DisplayStoreGlyphs.
void DisplayDrawGlyphs(int Offset, const uint8_t* Font, const uint8_t* Codes, int Count, uint8_t Colour, bool Xor);

// Stores the glyphs of Count codes of Font side by side into all four planes,
// as storing each of their bytes with DisplayStore does. Called by the text
// layer, which draws its own font so.
void DisplayStoreGlyphs(uint16_t Offset, const uint8_t* Font, const uint8_t* Codes, int Count);

// Stores a block of bytes into all four planes as DisplayStore does, Lines
// pixel lines of Width bytes from A000:Offset on, Bytes holding them line
// after line; what would lie past the planes' end is dropped. Called by the
// box strip.
void DisplayStoreBlock(uint16_t Offset, const uint8_t* Bytes, int Width, int Lines);

// The colour index (0..15) of pixel (X, Y) in mode 12h. Used by the terminal
// host's double-size letters.
uint8_t DisplayPixel(const DisplayState& State, int X, int Y);

// The character that function 08h reads in mode 12h from cell (Column, Row)
// of State, without moving the text position. Used by 08h and by the --calc
// host, which reads the window's texts as the program does.
uint8_t DisplayGlyphCode(const DisplayState& State, int Column, int Row);

// RGB (0xRRGGBB) of a 6-bit EGA value: bits 2,1,0 red, green, blue at two
// thirds, bits 5,4,3 at one third; each channel's level 0..3 shows as 0, 85,
// 170, 255.
uint32_t EgaToRgb(uint8_t Value);

// The sixteen palette registers of State as RGB, Rgb[i] for colour index i.
// Called by the rendering here and by the terminal host.
void DisplayPaletteRgb(const DisplayState& State, uint32_t Rgb[16]);

// The rows of text the mode of State shows: 30 rows of 8x16 glyphs in mode
// 12h; 25 or 50 in text mode. Called by the video BIOS, the rendering here
// and the hosts' reading of the screen as cells.
int DisplayTextRows(const DisplayState& State);

// Size of the picture the display shows now: 640 x 480 in mode 12h, 640 x
// 400 in text mode (cells 16 lines high with 25 rows, 8 with 50).
void DisplayPictureSize(const DisplayState& State, int* Width, int* Height);

// Renders the picture as 0xRRGGBB pixels, row by row, into Pixels (at least
// Width * Height entries, from DisplayPictureSize). Called by the script
// host for --screenshot and by the display benchmark.
void DisplayRender(const DisplayState& State, uint32_t* Pixels);

// A rectangle of the picture in pixels: Left..Right - 1, Top..Bottom - 1.
struct PictureArea {
  int Left, Top, Right, Bottom;
};

// The pixels of the picture that Changes cover, clipped to the picture of
// State, as at most MostChangedAreas areas, top to bottom: changed lines
// farther apart than a text row are apart in them, so that a clock at the
// top and a cursor below it are not one large area. Their count (0 when
// nothing changed; all of the picture is one). Called by the desktop host.
constexpr int MostChangedAreas = 8;
int DisplayChangedAreas(const DisplayState& State, const DisplayChanges& Changes, PictureArea* Areas);

// Renders only Area of the picture into Pixels (laid out as for
// DisplayRender). Called by the desktop host for what changed.
void DisplayRenderArea(const DisplayState& State, PictureArea Area, uint32_t* Pixels);

// As DisplayRenderArea, each colour index i shown as Colours[i], in the pixel
// format of the caller's choosing (from DisplayPaletteRgb): the browser host
// renders in the canvas's byte order.
void DisplayRenderAreaIn(const DisplayState& State, PictureArea Area, const uint32_t Colours[16], uint32_t* Pixels);

// Build-time helper: draws the program's icon from its own 8x16 font and
// palette, "dB" in white on the menu panels' green over a line of the
// orange the program writes its notes in, 16 x 16 pixels, and writes it
//   - as PNG files at whole multiples of that size, into
//     DIRECTORY/NxN/apps/NAME.png (the hicolor theme's layout),
//   - as DIRECTORY/scalable/apps/NAME.svg, the same pixels as squares, and
//   - as a C++ source with the 16 x 16 pixels, for the desktop host's icon.
//   draw-icon DIRECTORY NAME SOURCE.cpp SIZE...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/Furniture.h"
#include "host/script/Png.h"
#include "platform/Display.h"
#include "platform/Font.h"

namespace {

constexpr int Side = 16;
constexpr uint8_t White = 0x3F;   // colour 15 of the program's text
constexpr uint8_t Orange = 0x26;  // palette register 13 as start-up sets it
constexpr int TextTop = 0;        // glyph lines 2-11: two blank lines above the text
constexpr int UnderlineRow = 13;  // and two below the underline

std::vector<uint32_t> DrawIcon() {
  std::vector<uint32_t> Pixels(Side * Side, EgaToRgb(MenuPalette[2]));  // the default menu colour
  const char Text[2] = {'d', 'B'};
  for (int Cell = 0; Cell < 2; ++Cell)
    for (int Line = 0; Line < 16; ++Line) {
      int Y = Line - TextTop;
      uint8_t Bits = BiosFontData[16 * static_cast<uint8_t>(Text[Cell]) + Line];
      for (int Bit = 0; Bit < 8; ++Bit)
        if (Y >= 0 && Y < Side && (Bits & (0x80 >> Bit))) Pixels[Y * Side + 8 * Cell + Bit] = EgaToRgb(White);
    }
  for (int X = 1; X < Side - 1; ++X) Pixels[UnderlineRow * Side + X] = EgaToRgb(Orange);
  return Pixels;
}

// The pixels as an SVG picture: one rectangle per run of a colour in a row.
bool WriteSvg(const std::string& Path, const std::vector<uint32_t>& Pixels) {
  std::ofstream Out(Path);
  Out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Side << "\" height=\"" << Side << "\" viewBox=\"0 0 "
      << Side << " " << Side << "\" shape-rendering=\"crispEdges\">\n";
  for (int Y = 0; Y < Side; ++Y)
    for (int X = 0; X < Side;) {
      int Run = 1;
      while (X + Run < Side && Pixels[Y * Side + X + Run] == Pixels[Y * Side + X]) ++Run;
      char Rect[128];
      std::snprintf(Rect, sizeof Rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06X\"/>\n", X, Y,
                    Run, Pixels[Y * Side + X]);
      Out << Rect;
      X += Run;
    }
  Out << "</svg>\n";
  return Out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: draw-icon DIRECTORY NAME SOURCE.cpp SIZE...\n");
    return 2;
  }
  std::vector<uint32_t> Icon = DrawIcon();
  for (int i = 4; i < argc; ++i) {
    int Size = std::atoi(argv[i]);
    if (Size < Side || Size % Side != 0) {
      std::fprintf(stderr, "draw-icon: %s is no multiple of %d\n", argv[i], Side);
      return 2;
    }
    int Scale = Size / Side;
    std::vector<uint32_t> Scaled(static_cast<size_t>(Size) * Size);
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X) Scaled[Y * Size + X] = Icon[(Y / Scale) * Side + X / Scale];
    std::string Folder = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i] + "/apps";
    std::filesystem::create_directories(Folder);
    std::string Error;
    if (!WritePng(Folder + "/" + argv[2] + ".png", Scaled.data(), Size, Size, &Error)) {
      std::fprintf(stderr, "draw-icon: %s\n", Error.c_str());
      return 1;
    }
  }
  std::string Scalable = std::string(argv[1]) + "/scalable/apps";
  std::filesystem::create_directories(Scalable);
  if (!WriteSvg(Scalable + "/" + argv[2] + ".svg", Icon)) {
    std::fprintf(stderr, "draw-icon: cannot write the SVG icon\n");
    return 1;
  }
  std::ofstream Source(argv[3]);
  Source
      << "// Drawn by tools/build/DrawIcon.cpp from the program's font and palette.\n"
         "#include \"host/desktop/ProgramIcon.h\"\n\nconst uint32_t ProgramIcon[ProgramIconSide * ProgramIconSide] = "
         "{\n";
  for (int i = 0; i < Side * Side; ++i) {
    char Pixel[16];
    std::snprintf(Pixel, sizeof Pixel, "0x%06X,%c", Icon[i], i % Side == Side - 1 ? '\n' : ' ');
    Source << Pixel;
  }
  Source << "};\n";
  return Source.good() ? 0 : 1;
}

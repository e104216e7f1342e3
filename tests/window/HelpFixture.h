// What the help tests compare against: the document as the program builds
// it, its lines as the screen dump shows them, and the file it writes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/Text.h"
#include "host/common/ScreenCells.h"
#include "window/HelpDocument.h"

// Builds the document into a block of this test program's own and returns
// its 192 lines as code page 437 byte strings.
inline std::vector<std::string> BuiltHelpLines() {
  static HelpLine Block[HelpDocumentLines];
  HelpDocument = Block;
  BuildHelpDocument();
  std::vector<std::string> Lines;
  for (const HelpLine& Line : Block) Lines.emplace_back(reinterpret_cast<const char*>(Line.Chars), Line.Length);
  return Lines;
}

// A document line as the screen dump shows it: code page 437 as UTF-8, with
// '#' as the note glyph where the line is drawn from the program's own font.
inline std::string ShownHelpLine(const std::string& Line, bool FromPrivateFont) {
  std::string Shown;
  for (unsigned char Code : Line)
    Shown += Code == '#' && FromPrivateFont ? Utf8Encode(0x266B) : Utf8Encode(BiosFontUnicode[Code]);
  return Shown;
}

// The file the program writes for a document: every line 0..190 and CR LF.
inline std::string ExpectedHelpFile(const std::vector<std::string>& Lines) {
  std::string File;
  for (int Line = 0; Line < 191; ++Line) File += Lines[Line] + "\r\n";
  return File;
}

inline std::string FileBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void PutFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

#include "host/terminal/TerminalSequences.h"

#include <resolv.h>  // b64_ntop

#include "host/terminal/TerminalInput.h"

namespace {

// xterm's save and restore of private modes (XTSAVE, XTRESTORE) for Meta and
// Alt sending ESC: a user's own setting comes back, whatever it was. The
// 8-bit form an xterm sends otherwise (Alt-X as "ø") is not taken for Alt:
// ø, ð, þ and others are plain keys of real layouts (Danish, Norwegian,
// Icelandic), and Alt-X ends the program.
constexpr const char* SaveMetaModes = "\x1b[?1036;1039s";
constexpr const char* RestoreMetaModes = "\x1b[?1036;1039r";

}  // namespace

std::string EnteringSequence() {
  return std::string(SaveMetaModes) + "\x1b[?1036h\x1b[?1039h\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1h\x1b=\x1b[>" +
         std::to_string(KittyKeyboardFlags) + "u\x1b[0m\x1b[2J";
}

std::string RestoringSequence(bool AutoWrap, bool CursorStyle, bool CursorShown) {
  std::string Restore = "\x1b[?2026l" + MouseReportingSequence(false) + "\x1b[<u\x1b[0m\x1b[?1l\x1b>";
  if (AutoWrap) Restore += "\x1b[?7h";
  if (CursorStyle) Restore += "\x1b[0 q";
  if (CursorShown) Restore += "\x1b[?25h";
  return Restore + "\x1b[?1049l" + RestoreMetaModes;
}

std::string MouseReportingSequence(bool On) { return On ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1006l\x1b[?1000l"; }

std::string ClipboardSequence(const std::string& Text) {
  std::string Encoded(4 * ((Text.size() + 2) / 3) + 1, '\0');
  // The C library's encoder (libresolv), so that no other library is loaded for it.
  int Length =
      b64_ntop(reinterpret_cast<const unsigned char*>(Text.data()), Text.size(), Encoded.data(), Encoded.size());
  Encoded.resize(Length < 0 ? 0 : static_cast<size_t>(Length));
  return "\x1b]52;c;" + Encoded + "\x07";
}

std::string SynchronisedFrame(const std::string& Frame) { return "\x1b[?2026h" + Frame + "\x1b[?2026l"; }

/*
 * Turns UTF-8 text into a queue of keystrokes in one go, then hands it to the BIOS buffer in small
 * portions over repeated calls; the caller keeps the queue between them.
 */
#include "host/common/PasteText.h"

#include <cstring>

#include "host/common/KeyTable.h"
#include "platform/Host.h"

namespace {

constexpr int PasteDepth = 8;  // keystrokes of a paste kept in the BIOS buffer at once

}  // namespace

std::vector<char32_t> DecodeUtf8(const char* Text) {
  std::vector<char32_t> Characters;
  size_t Size = std::strlen(Text);
  for (size_t At = 0; At < Size;) {
    int32_t Character;
    size_t Length = Utf8Decode(Text, Size, At, &Character);
    if (Length == 0) break;  // cut short at the end
    if (Character >= 0) Characters.push_back(static_cast<char32_t>(Character));
    At += Length;
  }
  return Characters;
}

std::deque<uint16_t> PasteKeystrokes(const char* Utf8) {
  std::deque<uint16_t> Keys;
  bool AfterCarriageReturn = false;
  for (char32_t Character : DecodeUtf8(Utf8)) {
    // Only the LF right after a CR is dropped: CR LF LF gives two Enters.
    if (Character == '\n' && AfterCarriageReturn) {
      AfterCarriageReturn = false;
      continue;  // CR LF is one line end
    }
    AfterCarriageReturn = Character == '\r';
    if (Character == '\r' || Character == '\n') {
      Keys.push_back(KeystrokeEnter);
    } else if (Character == '\t') {
      Keys.push_back(KeystrokeTab);
    } else if (int Code = Cp437FromUnicode(Character); Code >= 0x20) {
      Keys.push_back(TextKeystroke(static_cast<uint8_t>(Code)));
    }
  }
  return Keys;
}

void FeedPaste(std::deque<uint16_t>* Paste) {
  // Counts again before each push: a buffer already holding 5 takes 3 more.
  while (!Paste->empty() && KeyboardCount() < PasteDepth) {
    KeyboardPush(Paste->front());
    Paste->pop_front();
  }
}

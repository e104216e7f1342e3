// Fuzzes the terminal's key decoder (TerminalDecoder) with whatever a
// terminal, a user or a noisy line can send.
//
// An input is a header, then the bytes the terminal sends:
//   byte 0     low four bits: how many cuts (0-15); high four bits: how many
//              strings are put in (0-15)
//   2 bytes    for each cut: where the bytes (with the strings put in) are
//              split into reads, little-endian, modulo their count plus one
//   2 bytes    for each string: where it goes, little-endian, picking one of
//              the places where the decoder holds nothing
//   1 byte     for each string: what it is, bits 0-2 OSC, DCS, APC, PM, SOS
//              or (5-7) a control sequence too long for a key; bit 3 BEL or
//              ST to close a string; bits 4-7 how long it is (8 bytes each). Its text comes
//              from the bytes, ESC and BEL turned into other bytes
//   the rest   the bytes
// Header bytes that an input lacks read as zero.
//
// For each input:
//   - the bytes give the same keys and the same shift state in one read, in
//     the reads the cuts make and byte by byte, each then timed out as the
//     host does once nothing more comes;
//   - after each read at most MostHeldBytes are held, and after the timeout
//     none, with nothing awaited;
//   - the bytes with the strings put in give the keys that the bytes alone
//     give: a terminal's string (OSC, DCS, APC, PM, SOS up to BEL or ST) or
//     an over-long control sequence types nothing and leaves what follows
//     it read as before.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/TerminalInput.h"

namespace {

constexpr char Esc = 0x1B, Bel = 0x07;
constexpr char Introducers[5] = {']', 'P', '_', '^', 'X'};  // OSC, DCS, APC, PM, SOS

// What a decoder made of some bytes.
struct Decoded {
  std::vector<TerminalKey> Keys;
  uint16_t Shift = 0;
};

bool Same(const TerminalKey& A, const TerminalKey& B) {
  return A.Key == B.Key && A.Text == B.Text && A.Modifiers.Shift == B.Modifiers.Shift &&
         A.Modifiers.Ctrl == B.Modifiers.Ctrl && A.Modifiers.Alt == B.Modifiers.Alt &&
         A.Modifiers.NumLock == B.Modifiers.NumLock;
}

bool Same(const Decoded& A, const Decoded& B) {
  if (A.Shift != B.Shift || A.Keys.size() != B.Keys.size()) return false;
  for (size_t i = 0; i < A.Keys.size(); ++i)
    if (!Same(A.Keys[i], B.Keys[i])) return false;
  return true;
}

[[noreturn]] void Fail(const char* What, const std::string& Bytes) {
  std::fprintf(stderr, "terminal input fuzzer: %s; the bytes (%zu):", What, Bytes.size());
  for (unsigned char Byte : Bytes) std::fprintf(stderr, " %02x", Byte);
  std::fprintf(stderr, "\n");
  std::abort();
}

// The keys of Bytes read in the pieces that Ends (ascending read ends, the
// last one Bytes.size()) make, checking the bound of what is held.
Decoded Decode(const std::string& Bytes, const std::vector<size_t>& Ends) {
  TerminalDecoder Decoder;
  Decoded Result;
  size_t From = 0;
  for (size_t End : Ends) {
    Decoder.Feed(Bytes.data() + From, End - From, &Result.Keys);
    if (Decoder.HeldBytes() > MostHeldBytes) Fail("more than MostHeldBytes held between reads", Bytes);
    From = End;
  }
  if (Decoder.Waiting()) Decoder.TimeOut(&Result.Keys);
  if (Decoder.Waiting() || Decoder.HeldBytes() != 0) Fail("still waiting after the timeout", Bytes);
  Result.Shift = Decoder.ShiftState();
  return Result;
}

// The places (0 to Bytes.size()) where a decoder fed Bytes so far holds
// nothing and awaits nothing.
std::vector<size_t> IdlePlaces(const std::string& Bytes) {
  std::vector<size_t> Places = {0};
  TerminalDecoder Decoder;
  std::vector<TerminalKey> Keys;
  for (size_t At = 0; At < Bytes.size(); ++At) {
    Decoder.Feed(&Bytes[At], 1, &Keys);
    if (!Decoder.Waiting()) Places.push_back(At + 1);
  }
  return Places;
}

// A string or over-long control sequence of the kind Kind says, its text
// taken from Bytes from Seed on.
std::string MakeString(uint8_t Kind, const std::string& Bytes, size_t Seed) {
  auto Text = [&](size_t i) { return Bytes.empty() ? 'x' : Bytes[(Seed + i) % Bytes.size()]; };
  size_t Length = (Kind >> 4) * 8;
  if ((Kind & 7) >= 5) {
    // CSI, more parameter bytes than a key's sequence has, a final byte.
    std::string Sequence = "\x1b[";
    for (size_t i = 0; i < LongestSequence + 1 + Length; ++i) Sequence += static_cast<char>(0x30 + (Text(i) & 0x0F));
    return Sequence + static_cast<char>(0x40 + static_cast<uint8_t>(Text(Length + 1)) % 63);
  }
  std::string String = {Esc, Introducers[Kind & 7]};
  for (size_t i = 0; i < Length; ++i) {
    char Byte = Text(i);
    String += Byte == Esc || Byte == Bel ? static_cast<char>(Byte ^ 0x40) : Byte;
  }
  return String + (Kind & 8 ? std::string("\x1b\\") : std::string(1, Bel));
}

uint16_t Word(const uint8_t* Data, size_t Size, size_t At) {
  return static_cast<uint16_t>((At < Size ? Data[At] : 0) | (At + 1 < Size ? Data[At + 1] : 0) << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  size_t Cuts = Size > 0 ? Data[0] & 15 : 0, Strings = Size > 0 ? Data[0] >> 4 : 0;
  size_t Header = 1 + 2 * Cuts + 3 * Strings;
  std::string Bytes = Size > Header ? std::string(reinterpret_cast<const char*>(Data) + Header, Size - Header) : "";

  // The strings put in, at places where the decoder holds nothing: from the
  // last place back, so that the earlier places stay where they were.
  std::vector<size_t> Idle = Strings > 0 ? IdlePlaces(Bytes) : std::vector<size_t>();
  std::vector<std::pair<size_t, std::string>> Insertions;
  for (size_t i = 0; i < Strings; ++i) {
    size_t At = 1 + 2 * Cuts + 3 * i;
    size_t Place = Idle[Word(Data, Size, At) % Idle.size()];
    Insertions.emplace_back(Place, MakeString(At + 2 < Size ? Data[At + 2] : 0, Bytes, Place));
  }
  std::stable_sort(Insertions.begin(), Insertions.end(),
                   [](const auto& A, const auto& B) { return A.first > B.first; });
  std::string WithStrings = Bytes;
  for (const auto& [Place, String] : Insertions) WithStrings.insert(Place, String);

  // One read, the reads the cuts make, and one read per byte.
  std::vector<size_t> Whole = {WithStrings.size()}, Pieces, Single;
  for (size_t i = 0; i < Cuts; ++i) Pieces.push_back(Word(Data, Size, 1 + 2 * i) % (WithStrings.size() + 1));
  Pieces.push_back(WithStrings.size());
  std::sort(Pieces.begin(), Pieces.end());
  for (size_t End = 1; End <= WithStrings.size(); ++End) Single.push_back(End);
  Decoded AtOnce = Decode(WithStrings, Whole);
  if (!Same(AtOnce, Decode(WithStrings, Pieces))) Fail("other keys when read in pieces", WithStrings);
  if (!Same(AtOnce, Decode(WithStrings, Single))) Fail("other keys when read byte by byte", WithStrings);
  if (!Insertions.empty() && !Same(AtOnce, Decode(Bytes, {Bytes.size()})))
    Fail("the strings put in changed the keys", WithStrings);
  return 0;
}

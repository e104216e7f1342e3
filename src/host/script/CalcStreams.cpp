#include "host/script/CalcStreams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Whether Descriptor has what Events ask for (or an error or hang-up to
// report) now, without waiting.
bool Ready(int Descriptor, short Events) {
  pollfd Poll = {Descriptor, Events, 0};
  int Got;
  while ((Got = poll(&Poll, 1, 0)) < 0 && errno == EINTR) continue;
  return Got != 0;  // a failed poll leaves it to the read or write to tell why
}

// Waits until Descriptor has what Events ask for, or an error or hang-up.
void WaitFor(int Descriptor, short Events) {
  pollfd Poll = {Descriptor, Events, 0};
  while (poll(&Poll, 1, -1) < 0 && errno == EINTR) continue;
}

// Writes all of Text to Descriptor, waiting while a non-blocking one is full;
// false with errno set when a write fails.
bool WriteAll(int Descriptor, const char* Text, size_t Size) {
  while (Size > 0) {
    ssize_t Done = write(Descriptor, Text, Size);
    if (Done < 0 && errno == EINTR) continue;
    if (Done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitFor(Descriptor, POLLOUT);
      continue;
    }
    if (Done < 0) return false;
    Text += Done;
    Size -= static_cast<size_t>(Done);
  }
  return true;
}

}  // namespace

CalcStreams::CalcStreams(int Input, int Output, int Messages) : Input(Input), Output(Output), Messages(Messages) {
  Pending.reserve(OutputBytes);
}

// Reads more input into the empty buffer; false at the end of the input or
// when it cannot be read.
bool CalcStreams::Refill() {
  Next = Filled = 0;
  for (;;) {
    // A read that would wait: what the answers so far are must be out first.
    if (!Ready(Input, POLLIN)) {
      Flush();
      WaitFor(Input, POLLIN);
    }
    ssize_t Got = read(Input, InputBuffer, sizeof InputBuffer);
    if (Got > 0) {
      Filled = static_cast<size_t>(Got);
      return true;
    }
    if (Got == 0) {
      Ended = true;
      return false;
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;  // waited on above
    ReadFailure = std::strerror(errno);
    return false;
  }
}

CalcStreams::LineState CalcStreams::ReadLine(size_t MostBytes, std::string* Line) {
  Line->clear();
  bool Cut = false, Started = false;
  for (;;) {
    if (Next == Filled && (Ended || !ReadFailure.empty() || !Refill())) {
      if (!ReadFailure.empty()) return InputFailed;
      return !Started ? InputEnded : Cut ? LineTooLong : LineRead;  // a last line without its line feed
    }
    Started = true;
    const char* From = InputBuffer + Next;
    size_t Available = Filled - Next;
    const char* End = static_cast<const char*>(std::memchr(From, '\n', Available));
    size_t Length = End ? static_cast<size_t>(End - From) : Available;
    size_t Kept = std::min(Length, MostBytes - Line->size());
    Cut = Cut || Kept < Length;
    Line->append(From, Kept);
    Next += End ? Length + 1 : Length;
    if (End) return Cut ? LineTooLong : LineRead;
  }
}

void CalcStreams::Write(const std::string& Text) {
  if (WriteFailed()) return;
  if (Pending.size() + Text.size() > OutputBytes) Flush();
  Pending += Text;
}

bool CalcStreams::Flush() {
  if (!WriteFailed() && !WriteAll(Output, Pending.data(), Pending.size()))
    WriteFailure = std::string("cannot write to standard output: ") + std::strerror(errno);
  Pending.clear();
  return !WriteFailed();
}

void WriteMessage(int Descriptor, const std::string& Message) {
  std::string Line = "meridox: " + Message + "\n";
  WriteAll(Descriptor, Line.data(), Line.size());  // nowhere to tell of a message lost
}

void CalcStreams::Message(const std::string& Message) {
  Flush();
  WriteMessage(Messages, Message);
}

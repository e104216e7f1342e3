// The streams of --calc on their descriptors: the batch's lines read in a
// buffer of fixed size, the results written through one, the messages
// written at once. Output is flushed before each read that would wait, so
// that a program that writes a line and waits for its answer gets it.
#pragma once

#include <cstddef>
#include <string>

// "meridox: " and Message as a line on Descriptor (standard error). Used for
// the messages, and for a usage error before the streams are made.
void WriteMessage(int Descriptor, const std::string& Message);

class CalcStreams {
 public:
  // The streams on Input (the batch's lines), Output (the results) and
  // Messages (standard error). Made once by the calculation host.
  CalcStreams(int Input, int Output, int Messages);

  // What ReadLine found.
  enum LineState {
    LineRead,     // a whole line
    LineTooLong,  // a line longer than the most asked for: its first bytes, the rest skipped
    InputEnded,   // no line: the end of the input
    InputFailed,  // no line: the input could not be read (ReadError says why)
  };

  // The next line of the input into Line, without its line feed, at most
  // MostBytes of it. Waits for input that has not come, non-blocking input
  // included, after writing out what the output holds. Called by the batch
  // for each line.
  LineState ReadLine(size_t MostBytes, std::string* Line);

  // Why the input could not be read (strerror's text). Read after
  // InputFailed.
  const std::string& ReadError() const { return ReadFailure; }

  // Text to the output, written when the buffer fills, before a read that
  // would wait and at Flush. Nothing more is written once a write failed.
  // Called by the printer.
  void Write(const std::string& Text);

  // Writes out what the output holds; false once a write has failed.
  // Called before each message and at the end.
  bool Flush();

  // Whether a write to the output failed, and why ("cannot write to
  // standard output: REASON"). Asked before each calculation, which is not
  // started once the output is lost.
  bool WriteFailed() const { return !WriteFailure.empty(); }
  const std::string& WriteError() const { return WriteFailure; }

  // "meridox: " and Message on the messages' stream, after the results
  // written before it. Called by the printer's Report.
  void Message(const std::string& Message);

 private:
  bool Refill();

  int Input, Output, Messages;
  static constexpr size_t InputBytes = 65536, OutputBytes = 65536;
  char InputBuffer[InputBytes];
  size_t Next = 0, Filled = 0;  // the unread bytes: InputBuffer[Next..Filled)
  bool Ended = false;
  std::string ReadFailure;
  std::string Pending;  // written, not yet out
  std::string WriteFailure;
};

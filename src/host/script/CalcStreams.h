// The streams of --calc: the batch's lines from standard input, the results
// to standard output, the messages to standard error.
#pragma once

#include <cstddef>
#include <string>

class CalcStreams {
 public:
  // With Interactive (a batch typed at a terminal) each result is delivered
  // as it is printed.
  explicit CalcStreams(bool Interactive) : Interactive(Interactive) {}
  ~CalcStreams();

  // The next line of standard input into Line (its line end kept); false at
  // the end of the input. Called by the batch for each line.
  bool ReadLine(std::string* Line);

  // Text to standard output. Called by the printer.
  void Write(const std::string& Text);

  // A result is complete: at a terminal it is shown now. Called by the
  // printer after each.
  void Delivered();

  // "meridox: " and Message on standard error, after what was written
  // before it. Called by the printer's Report.
  void Message(const std::string& Message);

  // Writes out what is left; false, with Error set, when the output could
  // not be written. Called once, at the end.
  bool Close(std::string* Error);

 private:
  bool Interactive;
  char* Buffer = nullptr;
  size_t Capacity = 0;
};

// How --calc prints: a calculation's results and the list of calculators in
// text, JSON Lines or TSV, and the messages about lines it could not do.
#pragma once

#include <string>

#include "host/script/CalcRequest.h"
#include "host/script/CalcScreen.h"

class CalcStreams;

// --format: text (what the copy key copies, a blank line between blocks),
// JSON Lines or TSV.
enum class CalcFormat { Text, Json, Tsv };

// The format --format names ("text", "json" or "tsv", as the options
// checked). Called by RunCalculations.
CalcFormat CalcFormatNamed(const std::string& Name);

// The message for a setting the window refused: the field as the window
// labels it, the setting as given (escaped, cut short) and the limits the
// row shows. Called when a check finds the entry refused.
std::string RejectionMessage(int Calculator, const Setting& Given, const std::string& Label, const std::string& Limits);

// Prints records, the list and messages on the calculations' streams, in
// one format. Made once by the calculation host.
class CalcPrinter {
 public:
  CalcPrinter(CalcFormat Format, CalcStreams& Streams) : Format(Format), Streams(Streams) {}

  CalcFormat Format;  // what it prints in; read by the host to know how to read results

  // The calculators, a line each: key, name and the menu's title (Titles by
  // CalculatorId). In JSON each is the object a calculation names its
  // calculator by; in TSV the three columns.
  void PrintList(const std::string Titles[13]);

  // The fields and the result line of Record in JSON or TSV; in TSV each
  // line starts with LineNumber when it is not 0 (a batch's input line).
  void PrintRecord(const CalcRecord& Record, const std::string Titles[13], long LineNumber);

  // The text of the results as the copy key copied them.
  void PrintCopy(const std::string& Copied);

  // Message on standard error, after "line N: " for LineNumber not 0.
  void Report(long LineNumber, const std::string& Message);

 private:
  void Print(const std::string& Text);

  CalcStreams& Streams;
  long Printed = 0;
};

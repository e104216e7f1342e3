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

// Why the window refused a setting.
enum class Refusal {
  Invalid,    // the entry did not convert or lies outside the limits: " Error! "
  Character,  // the editor dropped a character of it
  Length,     // it has more characters than an entry holds
};

// A setting the window refused, with the facts its message tells.
struct RefusedSetting {
  int Calculator = 0;  // CalculatorId
  Setting Given;
  std::string Label;   // the field as the window labels it
  std::string Limits;  // the limits text on its row
  Refusal Reason = Refusal::Invalid;
  std::string Character;  // Character: the one dropped, as an excerpt shows it
  int Holds = 0;          // Length: how many characters an entry holds
  std::string Takes;      // what the field takes, in words (FieldTakesText)
};

// The message for a refused setting: the field, the setting as given
// (escaped, cut short), the reason, the limits and what the field takes.
// Called by the printer.
std::string RejectionMessage(const RefusedSetting& Refused);

// The warning for a setting accepted with a comma that groups no thousands:
// the field, the setting as given, and the value as the window shows it
// read (Shown, its unit with it). Called after such a setting was accepted.
std::string CommaWarning(int Calculator, const Setting& Given, const std::string& Label, const std::string& Shown);

// Prints records, the list and messages on the calculations' streams, in
// one format. In a batch (a LineNumber not 0) every record names its input
// line, and a line that gives no result prints a record of its error as
// well as the message. Made once by the calculation host.
class CalcPrinter {
 public:
  CalcPrinter(CalcFormat Format, CalcStreams& Streams) : Format(Format), Streams(Streams) {}

  CalcFormat Format;  // what it prints in; read by the host to know how to read results

  // The calculators, a line each: key, name and the menu's title (Titles by
  // CalculatorId). In JSON each is the object a calculation names its
  // calculator by; in TSV the three columns.
  void PrintList(const std::string Titles[13]);

  // The fields and the result line of Record in JSON or TSV; the JSON
  // object gets "line", each TSV line starts with LineNumber when it is not
  // 0 (a batch's input line).
  void PrintRecord(const CalcRecord& Record, const std::string Titles[13], long LineNumber);

  // The text of the results as the copy key copied them, after a line
  // "line N" for LineNumber not 0.
  void PrintCopy(const std::string& Copied, long LineNumber);

  // In a batch (LineNumber not 0) the error record of Message, then Message
  // on standard error after "line N: ". Called for a line that is no
  // calculation, a window that did not open, and a read error (line 0).
  void Report(long LineNumber, const std::string& Message);

  // As Report, Refused's message, the error record holding in JSON each of
  // its facts apart (the calculator as Titles names it). Called when a check
  // of the host refuses a setting.
  void Refuse(long LineNumber, const RefusedSetting& Refused, const std::string Titles[13]);

  // "warning: " and Message on standard error, after "line N: "; no record.
  // Called for a setting accepted with a comma off the thousands.
  void Warn(long LineNumber, const std::string& Message);

 private:
  // Text to standard output as one record (text blocks parted by a blank line).
  void Print(const std::string& Text);
  // Report's work; JsonFacts: more members of the JSON error object, each
  // after a comma.
  void PrintError(long LineNumber, const std::string& Message, const std::string& JsonFacts);

  CalcStreams& Streams;
  long Printed = 0;
};

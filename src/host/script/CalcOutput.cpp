/*
 * Builds whole records as strings in JSON, TSV or text and hands them to the streams. Records pass
 * through Print, which counts them to place blank lines, while messages and warnings go straight
 * to the message stream and leave that count alone. A failed batch line takes both ways:
 * PrintError prints its error record first, then the message.
 */
#include "host/script/CalcOutput.h"

#include <cstdio>
#include <cstdlib>

#include "host/common/Excerpt.h"
#include "host/script/CalcStreams.h"

namespace {

std::string Json(const std::string& Text) {
  std::string Out = "\"";
  for (unsigned char Character : Text) {
    if (Character == '"' || Character == '\\') {
      Out += '\\';
      Out += static_cast<char>(Character);
    } else if (Character < 0x20) {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04x", Character);
      Out += Escape;
    } else {
      Out += static_cast<char>(Character);
    }
  }
  return Out + "\"";
}

// The double as the shortest %g text that reads back as the same double.
std::string ExactNumber(double Value) {
  char Text[32];
  // Seventeen digits suffice for any finite double, so the last try needs no check. 0.1 stops at
  // 15 digits as "0.1"; the sum 0.1 + 0.2 reads back differently at 15 and 16 and comes out as
  // 0.30000000000000004.
  for (int Digits = 15; Digits <= 17; ++Digits) {
    std::snprintf(Text, sizeof Text, "%.*g", Digits, Value);
    if (std::strtod(Text, nullptr) == Value) break;
  }
  return Text;
}

std::string CalculatorJson(int Id, const std::string Titles[13]) {
  return "{\"key\":" + Json(std::string(1, CalculatorNames[Id].Key)) + ",\"name\":" + Json(CalculatorNames[Id].Name) +
         ",\"title\":" + Json(Titles[Id]) + "}";
}

// "\"line\":N," for a batch's input line, nothing for the command line's.
std::string LineJson(long LineNumber) { return LineNumber != 0 ? "\"line\":" + std::to_string(LineNumber) + "," : ""; }

std::string RecordJson(const CalcRecord& Record, const std::string Titles[13], long LineNumber) {
  std::string Out = "{";
  Out += LineJson(LineNumber) + "\"calculator\":" + CalculatorJson(Record.Calculator, Titles) + ",\"fields\":[";
  for (int Field = 1; Field <= 3; ++Field) {
    const ShownLine& Line = Record.Fields[Field - 1];
    // "shown" is the rounded text of the window, kept as a string, while "value" is a bare number
    // with the double's full precision.
    Out += std::string(Field > 1 ? "," : "") + "{\"field\":" + std::to_string(Field) +
           ",\"label\":" + Json(Line.Label) + ",\"limits\":" + Json(Line.Limits) + ",\"shown\":" + Json(Line.Number) +
           ",\"unit\":" + Json(Line.Unit) + ",\"value\":" + ExactNumber(Record.Values[Field - 1]) + "}";
  }
  const ShownLine& Result = Record.Result;
  Out += "],\"result\":";
  // The "result" member is present even without a result, as null, so a reader can count on the
  // key.
  Out += !Record.HasResult
             ? "null"
             : "{\"label\":" + Json(Result.Label) + ",\"shown\":" + Json(Result.Number) +
                   ",\"unit\":" + Json(Result.Unit) + ",\"value\":" + ExactNumber(Record.ResultValue) + "}";
  return Out + "}\n";
}

std::string RecordTsv(const CalcRecord& Record, long LineNumber) {
  std::string Out, LinePrefix = LineNumber != 0 ? std::to_string(LineNumber) + "\t" : "";
  for (int Field = 1; Field <= 3; ++Field) {
    const ShownLine& Line = Record.Fields[Field - 1];
    Out += LinePrefix + Line.Label + "\t" + Line.Number + "\t" + Line.Unit + "\t" +
           ExactNumber(Record.Values[Field - 1]) + "\n";
  }
  const ShownLine& Result = Record.Result;
  if (Record.HasResult)
    Out += LinePrefix + Result.Label + "\t" + Result.Number + "\t" + Result.Unit + "\t" +
           ExactNumber(Record.ResultValue) + "\n";
  return Out;
}

// "calculator K field F "LABEL": "SETTING"", how a message names a setting.
std::string SettingNamed(int Calculator, const Setting& Given, const std::string& Label) {
  return std::string("calculator ") + CalculatorNames[Calculator].Key + " field " + std::to_string(Given.Field) +
         " \"" + Label + "\": \"" + Excerpt(Given.Text) + "\"";
}

// "line N: " before a message about a batch's line N; nothing for the
// command line's (0).
std::string MessageLine(long LineNumber) { return LineNumber != 0 ? "line " + std::to_string(LineNumber) + ": " : ""; }

// Indexed by the enum's numeric value, so a reason added or moved in Refusal needs the same change
// here.
const char* const ReasonNames[] = {"invalid", "character", "length"};  // by Refusal

// The facts of Refused as JSON members, each after a comma.
std::string RefusalJson(const RefusedSetting& Refused, const std::string Titles[13]) {
  // Starts with a comma because PrintError puts it right after the "message" member. The setting
  // is given as its excerpt, not in full, as in the message.
  std::string Out = ",\"calculator\":" + CalculatorJson(Refused.Calculator, Titles) +
                    ",\"field\":" + std::to_string(Refused.Given.Field) + ",\"label\":" + Json(Refused.Label) +
                    ",\"setting\":" + Json(Excerpt(Refused.Given.Text)) +
                    ",\"reason\":" + Json(ReasonNames[static_cast<int>(Refused.Reason)]);
  // These two members appear for their own reason alone; for the others the fields hold just their
  // defaults.
  if (Refused.Reason == Refusal::Character) Out += ",\"character\":" + Json(Refused.Character);
  if (Refused.Reason == Refusal::Length) Out += ",\"holds\":" + std::to_string(Refused.Holds);
  return Out + ",\"limits\":" + Json(Refused.Limits) + ",\"takes\":" + Json(Refused.Takes);
}

}  // namespace

CalcFormat CalcFormatNamed(const std::string& Name) {
  // Any name but "json" and "tsv" gives Text, so a misspelt one has to be caught before this call.
  return Name == "json" ? CalcFormat::Json : Name == "tsv" ? CalcFormat::Tsv : CalcFormat::Text;
}

std::string RejectionMessage(const RefusedSetting& Refused) {
  // For the setting "5x" in field 2 of calculator 3 the text starts: calculator 3 field 2, the
  // label, "5x", is refused: the field does not take "x". The limits and the accepted characters
  // follow for every reason.
  std::string Out = SettingNamed(Refused.Calculator, Refused.Given, Refused.Label) + " ";
  switch (Refused.Reason) {
    case Refusal::Invalid:
      Out += "is not a valid entry";
      break;
    case Refusal::Character:
      Out += "is refused: the field does not take \"" + Refused.Character + "\"";
      break;
    case Refusal::Length:
      Out += "is longer than the field holds, " + std::to_string(Refused.Holds) + " characters";
      break;
  }
  return Out + " (limits " + Refused.Limits + "); the field takes " + Refused.Takes;
}

std::string CommaWarning(int Calculator, const Setting& Given, const std::string& Label, const std::string& Shown) {
  return SettingNamed(Calculator, Given, Label) + " was read as " + Shown +
         ": a comma only groups thousands, and the field drops every comma";
}

void CalcPrinter::PrintList(const std::string Titles[13]) {
  std::string Out;
  for (int Id = 1; Id <= 12; ++Id) {
    const CalculatorName& Name = CalculatorNames[Id];
    if (Format == CalcFormat::Json) {
      Out += CalculatorJson(Id, Titles) + "\n";
    } else if (Format == CalcFormat::Tsv) {
      Out += std::string(1, Name.Key) + "\t" + Name.Name + "\t" + Titles[Id] + "\n";
    } else {
      // The fixed part takes 13 characters and the newline one, so a title of up to 81 bytes fits;
      // a longer one would be cut and lose the newline too. The name column of 9 leaves a blank
      // after the longest name, "lineloss".
      char Text[96];
      std::snprintf(Text, sizeof Text, "%c  %-9s %s\n", Name.Key, Name.Name, Titles[Id].c_str());
      Out += Text;
    }
  }
  Print(Out);
}

void CalcPrinter::PrintRecord(const CalcRecord& Record, const std::string Titles[13], long LineNumber) {
  // Text has no branch here: its results go through PrintCopy, and a call in that format would
  // print TSV.
  Print(Format == CalcFormat::Json ? RecordJson(Record, Titles, LineNumber) : RecordTsv(Record, LineNumber));
}

void CalcPrinter::PrintCopy(const std::string& Copied, long LineNumber) {
  // The heading and the copied text go out in one Print, so that no blank line comes between them.
  Print((LineNumber != 0 ? "line " + std::to_string(LineNumber) + "\n" : "") + Copied);
}

void CalcPrinter::Report(long LineNumber, const std::string& Message) { PrintError(LineNumber, Message, ""); }

void CalcPrinter::Refuse(long LineNumber, const RefusedSetting& Refused, const std::string Titles[13]) {
  // The message and the JSON facts are both made from Refused, so the record and standard error
  // tell the same.
  PrintError(LineNumber, RejectionMessage(Refused), RefusalJson(Refused, Titles));
}

void CalcPrinter::Warn(long LineNumber, const std::string& Message) {
  Streams.Message(MessageLine(LineNumber) + "warning: " + Message);
}

void CalcPrinter::PrintError(long LineNumber, const std::string& Message, const std::string& JsonFacts) {
  if (LineNumber != 0) {
    std::string Line = std::to_string(LineNumber);
    if (Format == CalcFormat::Json)
      Print(std::string("{") += LineJson(LineNumber) + "\"error\":{\"message\":" + Json(Message) + JsonFacts + "}}\n");
    else if (Format == CalcFormat::Tsv)
      Print(Line + "\terror\t" + Message + "\n");
    else
      Print("line " + Line + "\nerror: " + Message + "\n");
  }
  Streams.Message(MessageLine(LineNumber) + Message);
}

void CalcPrinter::Print(const std::string& Text) {
  // Blocks of text are parted by a blank line; JSON Lines and TSV need none.
  if (Format == CalcFormat::Text && Printed > 0) Streams.Write("\n");
  Streams.Write(Text);
  ++Printed;
}

// --calc: what it prints against what the calculator window shows for the
// same keys typed through the script host, its JSON read back, its
// rejections and usage errors, and batches from standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunMeridox.h"
#include "support/Utf8Text.h"

namespace {

using Words = std::vector<std::string>;

std::string Trim(const std::string& Text, bool Dots = false, bool Left = true) {
  size_t From = 0, To = Text.size();
  while (Left && From < To && (Text[From] == ' ' || (Dots && Text[From] == '.'))) ++From;
  while (To > From && Text[To - 1] == ' ') --To;
  return Text.substr(From, To - From);
}

// The menu key of the calculator a word names, as the cases write them.
std::string MenuKey(const std::string& Word) {
  const char* Names[] = {"vratio",   "pratio", "power",   "volts", "dbmv", "vswr",
                         "lineloss", "noise",  "cascade", "path",  "dish", "yagi"};
  for (int i = 0; i < 12; ++i)
    if (Word == Names[i]) return std::string(1, "123456789ABC"[i]);
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(Word[0]))));
}

// The keys a user types for the same calculation: open the calculator, for
// each setting go to its field, clear the line with Home and Del, type the
// value and Enter; then Esc and open it again, so that every field is drawn
// from its stored value.
std::string KeysFor(const Words& Calculation) {
  std::string Key = Calculation[0].size() == 1 ? Calculation[0] : MenuKey(Calculation[0]), Keys = Key;
  int Row = 1;
  for (size_t i = 1; i < Calculation.size(); ++i) {
    std::string Text = Calculation[i];
    int Field = 1;
    if (Text.size() > 1 && Text[1] == '=') {
      Field = Text[0] - '0';
      Text = Text.substr(2);
    }
    for (; Row < Field; ++Row) Keys += "<Down>";
    for (; Row > Field; --Row) Keys += "<Up>";
    Keys += "<Home>";
    for (int Del = 0; Del < 24; ++Del) Keys += "<Del>";
    for (char Character : Text) Keys += Character == '<' ? std::string("<<") : std::string(1, Character);
    Keys += "<Enter>";
  }
  if (Calculation.size() > 1) Keys += "<Esc>" + Key;
  return Keys;
}

// One field or the result line as the window shows it; the value from its
// first column, where a minus sign or a blank stands.
struct Shown {
  std::string Label, Limits, Value;
};

// Rows 21-24 of the screen after Keys: each field's label (calculator 10's
// "a" joined), limits and value, then the result line when there is one.
std::vector<Shown> WindowAfter(const std::string& Keys) {
  std::vector<std::string> Screen = ScreenAfter(Keys);
  std::vector<Shown> Rows;
  for (int Row = 21; Row <= 23; ++Row)
    Rows.push_back({Trim(Cells(Screen[Row], 25, 41), true), Trim(Cells(Screen[Row], 12, 24)),
                    Trim(Cells(Screen[Row], 43, 66), false, false)});
  std::string ResultLabel = Trim(Cells(Screen[24], 24, 41), true);
  if (!ResultLabel.empty()) Rows.push_back({ResultLabel, "", Trim(Cells(Screen[24], 43, 54), false, false)});
  return Rows;
}

// The text block a user reads off those rows: label, then value, in columns.
std::string BlockOf(const std::vector<Shown>& Rows) {
  std::string Block;
  for (const Shown& Row : Rows) {
    size_t Cells = Utf8Characters(Row.Label);
    Block += Row.Label + std::string(18 - Cells, ' ') + Row.Value + "\n";
  }
  return Block;
}

// Value written with as many decimals as Shown has.
std::string AtShownDecimals(double Value, const std::string& Shown) {
  size_t Point = Shown.find('.');
  int Decimals = Point == std::string::npos ? 0 : static_cast<int>(Shown.size() - Point - 1);
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.*f", Decimals, Value);
  return Text;
}

RunResult Calc(const Words& Calculation, const Words& Extra = {}) {
  Words Arguments = {"--calc"};
  Arguments.insert(Arguments.end(), Calculation.begin(), Calculation.end());
  Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
  return RunMeridox(Arguments);
}

// Runs a batch: the lines on standard input.
RunResult Batch(const std::string& Input, const Words& Extra = {}) {
  TemporaryDirectory Scratch;
  std::string Path = Scratch.Path + "/input";
  std::ofstream(Path, std::ios::binary) << Input;
  // In a cross build the shell starts the program under its emulator.
  std::string Command = std::string("exec ") + MERIDOX_EMULATOR + " \"$0\" --calc -";
  for (const std::string& Word : Extra) Command += " " + Word;
  return RunMeridox({"-c", Command + " < \"$1\"", MERIDOX_EXE, Path}, "", "/bin/sh");
}

std::string Joined(const Words& Calculation) {
  std::string Line;
  for (const std::string& Word : Calculation) Line += (Line.empty() ? "" : " ") + Word;
  return Line;
}

// Every calculator, with unit prefixes from pW to MW and µV, E notation,
// grouping commas typed and shown, negative values and -0.0000, and the
// frequency-dependent limits of calculators 10-12.
const std::vector<Words> Calculations = {
    {"1"},
    {"1", "0.999999"},  // 20*Log shows -0.0000
    {"1", "1E5"},       // 100,000 with commas
    {"1", "2=-6.0206"},
    {"2", "1E3", "3=-2"},
    {"3", "1E-13W"},  // 0.1000 pW
    {"3", "5nW"},
    {"3", "5µW"},
    {"3", "5uW"},
    {"3", "5mW"},
    {"power", "5kW"},
    {"3", "5MW"},
    {"3", "1E9W"},  // 1000 MW
    {"3", "1,000W"},
    {"3", "2=-20"},
    {"3", "3=-100"},
    {"4", "2=75", "3=0"},
    {"volts", "1mV"},
    {"5", "2=48.75"},  // 0.0000 dBm and 273.9 mV
    {"5", "5uV"},
    {"6", "2"},
    {"6", "3=14"},
    {"7", "2", "2=10"},
    {"lineloss", "2=20"},
    {"8", "1"},
    {"8", "3=2E4"},  // 20,000 kelvins
    {"9", "1=1", "2=20", "3=10"},
    {"A", "1=144", "2=50"},
    {"path", "2=0.1", "1=1"},  // the distance raised to the new lower limit
    {"B", "1296", "2=3"},
    {"dish", "100", "2=10"},
    {"C", "144", "2=2"},
    {"yagi", "30"},  // the boom length's upper limit capped at 100
    {"c", "50", "2=100"},
};

TEST(CalcTest, PrintsWhatTheWindowShowsForTheSameKeys) {
  for (const Words& Calculation : Calculations) {
    SCOPED_TRACE(Joined(Calculation));
    std::vector<Shown> Window = WindowAfter(KeysFor(Calculation));
    RunResult Text = Calc(Calculation);
    EXPECT_EQ(Text.Status, 0) << Text.Errors;
    EXPECT_EQ(Text.Errors, "");
    EXPECT_EQ(Text.Output, BlockOf(Window));
  }
}

// The JSON parses, and reads back as the window's texts and the stored
// doubles that the script host's --dump-fields writes for the same keys.
TEST(CalcTest, JsonReadsBackAsTheWindowAndTheStoredValues) {
  const std::string Titles[] = {"",
                                "Voltage Ratio <> dB / Nepers",
                                "Power   Ratio <> dB / Nepers",
                                "Power <> dBm or dBW",
                                "Volts across Zo <> dBm / dBW",
                                "dB mV in  75 Ω  <> dBm",
                                "VSWR <> Return/Mismatch loss",
                                "Extra loss dB due to VSWR",
                                "Noise figure <> NF/Kelvins",
                                "Cascaded noise figures dB",
                                "Line of sight path loss dB",
                                "Parabolic antenna gain  dBi",
                                "Yagi gain (approximate) dBi"};
  TemporaryDirectory Scratch;
  for (const Words& Calculation : Calculations) {
    SCOPED_TRACE(Joined(Calculation));
    std::string Keys = KeysFor(Calculation), FieldsPath = Scratch.Path + "/fields";
    std::vector<Shown> Window = WindowAfter(Keys);
    ASSERT_EQ(RunMeridox({"--keys", Keys, "--dump-fields", FieldsPath}).Status, 0);
    std::ifstream Fields(FieldsPath);
    int Id = std::string("123456789ABC").find(MenuKey(Calculation[0])[0]) + 1;
    double Stored[4] = {};
    for (int Calculator, Field; Fields >> Calculator >> Field;) {
      std::string Value, Rest;
      Fields >> Value;
      std::getline(Fields, Rest);
      if (Calculator == Id) Stored[Field] = std::strtod(Value.c_str(), nullptr);
    }

    RunResult Run = Calc(Calculation, {"--format", "json"});
    ASSERT_EQ(Run.Status, 0) << Run.Errors;
    ASSERT_EQ(Run.Output.back(), '\n');
    nlohmann::json Object = nlohmann::json::parse(Run.Output);
    EXPECT_EQ(Object["calculator"]["key"], MenuKey(Calculation[0]));
    EXPECT_EQ(Object["calculator"]["title"], Titles[Id]);
    ASSERT_EQ(Object["fields"].size(), 3u);
    for (int Field = 1; Field <= 3; ++Field) {
      const nlohmann::json& Each = Object["fields"][Field - 1];
      const Shown& Row = Window[Field - 1];
      EXPECT_EQ(Each["field"], Field);
      EXPECT_EQ(Each["label"], Row.Label);
      EXPECT_EQ(Each["limits"], Row.Limits);
      std::string Unit = Each["unit"];
      EXPECT_EQ(Each["shown"].get<std::string>() + (Unit.empty() ? "" : " " + Unit), Trim(Row.Value));
      EXPECT_EQ(Each["value"].get<double>(), Stored[Field]) << "field " << Field;
    }
    if (Window.size() == 4) {
      EXPECT_EQ(Object["result"]["label"], Window[3].Label);
      // The value it was drawn from, to the decimals shown, is what it shows.
      EXPECT_EQ(AtShownDecimals(Object["result"]["value"], Object["result"]["shown"]), Object["result"]["shown"]);
      EXPECT_EQ(Object["result"]["shown"].get<std::string>() + Object["result"]["unit"].get<std::string>(), [&] {
        std::string Value = Trim(Window[3].Value);
        size_t Blank = Value.find(' ');
        return Blank == std::string::npos ? Value : Value.erase(Blank, 1);
      }());
    } else {
      EXPECT_TRUE(Object["result"].is_null());
    }
  }
}

TEST(CalcTest, TsvHasAFieldALine) {
  RunResult Run = Calc({"4", "2=75"}, {"--format", "tsv"});
  ASSERT_EQ(Run.Status, 0) << Run.Errors;
  EXPECT_EQ(Run.Output,
            "Voltage (units)\t1.000\tV\t1\n"
            "Impedance\t75.00\tΩ\t75\n"
            "Power ref to 1mW\t11.25\tdBm\t11.249387366082999\n"
            "Power ref to 1 W\t-18.75\tdBW\t-18.750612633917\n");
}

// A setting that is no UTF-8 reads each byte as its ISO 8859-1 character:
// B5h is µ.
TEST(CalcTest, AByteThatIsNoUtf8StandsForItsLatin1Character) {
  RunResult Latin1 = Calc({"3", "5\xB5W"}), Utf8 = Calc({"3", "5µW"});
  EXPECT_EQ(Latin1.Status, 0) << Latin1.Errors;
  EXPECT_EQ(Latin1.Output, Utf8.Output);
  EXPECT_NE(Utf8.Output.find("5.000 µW"), std::string::npos) << Utf8.Output;
}

// A rejected setting prints nothing on standard output and a message that
// names the field as the window labels it, why it was refused (a character
// the field does not take named, an entry longer than the field holds with
// its length), the limits the row shows and what the field takes.
TEST(CalcTest, RejectedSettingsSayWhyAndWhatTheFieldTakes) {
  const std::string Power =
      "digits, a point, grouping commas, a minus sign (no +), E notation as in 1E-16 and the unit letters p, n, "
      "µ, m, k, M and W, as in 5mW";
  const std::string Decibels =
      "digits, a point, grouping commas and a minus sign (no +); no letters: its unit, dB, "
      "is not typed";
  const std::string Plain = "digits, a point, grouping commas and a minus sign (no +); no letters";
  const std::string Frequency =
      "digits, a point, grouping commas, a minus sign (no +) and E notation as in 5E4; no letters";
  struct Case {
    Words Calculation;
    std::string Reason;  // the message up to the limits
    std::string Takes;
  };
  const Case Cases[] = {
      {{"3", "5X"}, "calculator 3 field 1 \"Power (units)\": \"5X\" is refused: the field does not take \"X\"", Power},
      {{"3", "+5"}, "calculator 3 field 1 \"Power (units)\": \"+5\" is refused: the field does not take \"+\"", Power},
      {{"3", "5V"}, "calculator 3 field 1 \"Power (units)\": \"5V\" is refused: the field does not take \"V\"", Power},
      // A glyph whose code is the Esc key's is not typed as Esc.
      {{"3", "5←"}, "calculator 3 field 1 \"Power (units)\": \"5←\" is refused: the field does not take \"←\"", Power},
      {{"3", "1E11"}, "calculator 3 field 1 \"Power (units)\": \"1E11\" is not a valid entry", Power},
      {{"3", "1.2.3"}, "calculator 3 field 1 \"Power (units)\": \"1.2.3\" is not a valid entry", Power},
      {{"3", "2="},
       "calculator 3 field 2 \"Reference to 1mW\": \"\" is not a valid entry",
       "digits, a point, grouping commas and a minus sign (no +); no letters: its unit, dBm, is not typed"},
      {{"3", "2=5dBm"},
       "calculator 3 field 2 \"Reference to 1mW\": \"5dBm\" is refused: the field does not take \"d\"",
       "digits, a point, grouping commas and a minus sign (no +); no letters: its unit, dBm, is not typed"},
      {{"6", "1.0001"}, "calculator 6 field 1 \"Load VSWR\": \"1.0001\" is not a valid entry", Plain},
      {{"1", "2=+3"},
       "calculator 1 field 2 \"20*Log V ratio\": \"+3\" is refused: the field does not take \"+\"",
       Decibels},
      {{"1", "1E+2"},
       "calculator 1 field 1 \"Voltage ratio\": \"1E+2\" is refused: the field does not take \"+\"",
       "digits, a point, grouping commas, a minus sign (no +) and E notation as in 1E-15; no letters"},
      {{"A", "1=144MHz"},
       "calculator A field 1 \"Frequency MHz\": \"144MHz\" is refused: the field does not take \"M\"",
       Frequency + ": its unit, MHz, is not typed"},
      {{"A", "2=10km"},
       "calculator A field 2 \"Distance km\": \"10km\" is refused: the field does not take \"k\"",
       "digits, a point, grouping commas, a minus sign (no +) and E notation as in 1E6; no letters: its unit, km, "
       "is not typed"},
      {{"8", "3=290K"},
       "calculator 8 field 3 \"Kelvins\": \"290K\" is refused: the field does not take \"K\"",
       "digits, a point, grouping commas, a minus sign (no +) and E notation as in 3E7; no letters: its unit, K, "
       "is not typed"},
      {{"8", "1", "123456789012345678901234"},
       "calculator 8 field 1 \"Noise figure\": \"123456789012345678901234\" is longer than the field holds, 23 "
       "characters",
       Decibels},
      {{"A", "1=144", "2=0.001"},
       "calculator A field 2 \"Distance km\": \"0.001\" is not a valid entry",
       "digits, a point, grouping commas, a minus sign (no +) and E notation as in 1E6; no letters"},
      {{"C", "144", "2=60"}, "calculator C field 2 \"Boom length mtrs\": \"60\" is not a valid entry", Plain},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Joined(Each.Calculation));
    RunResult Run = Calc(Each.Calculation);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output, "");
    // The limits named are those the window shows on the field's row, with
    // the settings before the refused one taken.
    Words Before(Each.Calculation.begin(), Each.Calculation.end() - 1);
    std::string Last = Each.Calculation.back();
    int Row = 20 + (Last.size() > 1 && Last[1] == '=' ? Last[0] - '0' : 1);
    std::string Limits = Trim(Cells(ScreenAfter(KeysFor(Before))[Row], 12, 24));
    EXPECT_EQ(Run.Errors, "meridox: " + Each.Reason + " (limits " + Limits + "); the field takes " + Each.Takes + "\n");
  }
}

// The characters of a UTF-8 text, each as its own string.
std::vector<std::string> Characters(const std::string& Text) {
  std::vector<std::string> Each;
  for (unsigned char Byte : Text)
    if ((Byte & 0xC0) != 0x80)
      Each.emplace_back(1, static_cast<char>(Byte));
    else
      Each.back() += static_cast<char>(Byte);
  return Each;
}

// What a refused setting's message says a field takes is what the window
// takes there, in every field that can be set: typed over an empty field,
// the candidates leave on the row just the letters the message names (E
// named as E notation, with a number of the limits shown), and no + at all.
TEST(CalcTest, WhatTheMessageSaysAFieldTakesIsWhatTheWindowTakes) {
  const std::string Candidates = "EpnumkMVWx+";
  for (int Id = 1; Id <= 12; ++Id) {
    for (int Field = 1; Field <= 3; ++Field) {
      std::string Key(1, "123456789ABC"[Id - 1]);
      SCOPED_TRACE(Key + " field " + std::to_string(Field));
      RunResult Run = Calc({Key, std::to_string(Field) + "=#"});
      if (Run.Status == 2) continue;  // a result, never typed in
      ASSERT_EQ(Run.Status, 1) << Run.Errors;
      size_t At = Run.Errors.find("; the field takes ");
      ASSERT_NE(At, std::string::npos) << Run.Errors;
      std::string Takes = Run.Errors.substr(At + 18, Run.Errors.size() - At - 19);
      std::string Limits = Run.Errors.substr(Run.Errors.find("(limits ") + 8);
      Limits = Limits.substr(0, Limits.find(')'));

      std::string Keys = Key;
      for (int Down = 1; Down < Field; ++Down) Keys += "<Down>";
      Keys += "<Home>";
      for (int Del = 0; Del < 24; ++Del) Keys += "<Del>";
      std::vector<std::string> Taken = Characters(Trim(Cells(ScreenAfter(Keys + Candidates)[20 + Field], 43, 66)));
      std::vector<std::string> Letters;
      bool Exponent = false;
      for (const std::string& Character : Taken) {
        if (Character == "E")
          Exponent = true;
        else
          Letters.push_back(Character);
      }
      EXPECT_EQ(std::find(Taken.begin(), Taken.end(), "+"), Taken.end());
      EXPECT_NE(Takes.find("a minus sign (no +)"), std::string::npos) << Takes;
      size_t Notation = Takes.find("E notation as in ");
      EXPECT_EQ(Notation != std::string::npos, Exponent) << Takes;
      if (Notation != std::string::npos) {
        std::string Example = Takes.substr(Notation + 17);
        Example = Example.substr(0, Example.find_first_of(" ;"));
        EXPECT_NE((" " + Limits + " ").find(" " + Example + " "), std::string::npos) << Limits;
      }
      if (Letters.empty()) {
        EXPECT_NE(Takes.find("; no letters"), std::string::npos) << Takes;
      } else {
        std::string Named = "the unit letters ";
        for (size_t i = 0; i < Letters.size(); ++i)
          Named += (i == 0 ? "" : i + 1 == Letters.size() ? " and " : ", ") + Letters[i];
        EXPECT_NE(Takes.find(Named), std::string::npos) << Takes;
      }
    }
  }
}

// An entry holds 23 characters, columns 43-65: a setting of 23 is typed
// whole; a 24th would go over the 23rd (the window would read 1.5 typed
// after 21 zeros as 15), so such a setting is refused before it is typed.
TEST(CalcTest, ASettingLongerThanTheFieldIsRefusedWithTheFieldsLength) {
  std::string Fits = std::string(20, '0') + "1.5", TooLong = std::string(21, '0') + "1.5";
  RunResult Whole = Calc({"1", Fits});
  EXPECT_EQ(Whole.Status, 0) << Whole.Errors;
  EXPECT_EQ(Whole.Output, Calc({"1", "1.5"}).Output);

  std::string Keys = "1<Home>";
  for (int Del = 0; Del < 24; ++Del) Keys += "<Del>";
  EXPECT_EQ(Trim(Cells(ScreenAfter(Keys + TooLong)[21], 43, 66)), std::string(21, '0') + "15");
  RunResult Refused = Calc({"1", TooLong});
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_EQ(Refused.Output, "");
  EXPECT_EQ(Refused.Errors.find("meridox: calculator 1 field 1 \"Voltage ratio\": \"" + TooLong +
                                "\" is longer than the field holds, 23 characters (limits 1E-15 to 1E15)"),
            0u)
      << Refused.Errors;
}

// A comma off the thousands positions is dropped as every comma is: the
// answer is the window's, and one warning says how the value was read, as
// the field shows it again. Commas that group thousands pass in silence.
TEST(CalcTest, ACommaOffTheThousandsIsWarnedOfWithTheValueRead) {
  struct Case {
    Words Calculation, Same;  // Same: the calculation as the window reads it
    std::string Warning;
  };
  const Case Cases[] = {
      {{"vswr", "1,5"}, {"vswr", "15"}, "calculator 6 field 1 \"Load VSWR\": \"1,5\" was read as 15.00"},
      {{"3", "1,5mW"}, {"3", "15mW"}, "calculator 3 field 1 \"Power (units)\": \"1,5mW\" was read as 15.00 mW"},
      {{"4", "1,5V"}, {"4", "15V"}, "calculator 4 field 1 \"Voltage (units)\": \"1,5V\" was read as 15.00 V"},
      {{"1", "1.5,0"}, {"1", "1.50"}, "calculator 1 field 1 \"Voltage ratio\": \"1.5,0\" was read as 1.500"},
      {{"1", "1,0000"}, {"1", "10000"}, "calculator 1 field 1 \"Voltage ratio\": \"1,0000\" was read as 10,000"},
      {{"3", "2=-1,20"},
       {"3", "2=-120"},
       "calculator 3 field 2 \"Reference to 1mW\": \"-1,20\" was read as -120.0 dBm"},
      {{"3", "1,000W"}, {"3", "1000W"}, ""},
      {{"1", "1,000,000"}, {"1", "1000000"}, ""},
      {{"3", "2=-12,5", "12,000W"},
       {"3", "2=-125", "12000W"},
       "calculator 3 field 2 \"Reference to 1mW\": \"-12,5\" was read as -125.0 dBm"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Joined(Each.Calculation));
    RunResult Run = Calc(Each.Calculation);
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Output, Calc(Each.Same).Output);
    EXPECT_EQ(Run.Errors, Each.Warning.empty() ? ""
                                               : "meridox: warning: " + Each.Warning +
                                                     ": a comma only groups thousands, and the field drops every "
                                                     "comma\n");
  }
  RunResult Batched = Batch("6 2\nvswr 1,5\n");
  EXPECT_EQ(Batched.Status, 0);
  EXPECT_EQ(Batched.Errors.find("meridox: line 2: warning: calculator 6 field 1"), 0u) << Batched.Errors;
}

TEST(CalcTest, UsageErrorsEndWithStatus2) {
  struct Case {
    Words Arguments;
    std::string Message;
  };
  const Case Cases[] = {
      {{"--calc", "Z"}, "meridox: unknown calculator \"Z\" (see meridox --calc list)\n"},
      {{"--calc", "3", "4=5"}, "meridox: calculator 3: no field 4 (fields 1-3)\n"},
      {{"--calc", "7", "3=5"}, "meridox: calculator 7: field 3 is a result and cannot be set\n"},
      {{"--calc", "-", "5"}, "meridox: --calc - takes no settings\n"},
      {{"--calc", "3", "--format", "xml"},
       "meridox: --format wants text, json or tsv, not 'xml'\nTry 'meridox --help' for more information.\n"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Arguments[1]);
    RunResult Run = RunMeridox(Each.Arguments);
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Output, "");
    EXPECT_EQ(Run.Errors, Each.Message);
  }
}

TEST(CalcTest, ListsEveryCalculatorWithItsMenuTitle) {
  RunResult Run = RunMeridox({"--calc", "list"});
  ASSERT_EQ(Run.Status, 0) << Run.Errors;
  std::vector<std::string> Lines = SplitLines(Run.Output);
  ASSERT_EQ(Lines.size(), 12u);
  EXPECT_EQ(Lines[2], "3  power     Power <> dBm or dBW");
  EXPECT_EQ(Lines[11], "C  yagi      Yagi gain (approximate) dBi");
  // Each name opens the calculator its key opens.
  for (const std::string& Line : Lines) {
    SCOPED_TRACE(Line);
    std::string Key = Line.substr(0, 1), Name = Trim(Line.substr(3, 9));
    EXPECT_EQ(Calc({Name}).Output, Calc({Key}).Output);
  }
  // The same list in the other formats, line for line, a calculation's own
  // calculator object in JSON.
  std::vector<std::string> Json = SplitLines(RunMeridox({"--calc", "list", "--format", "json"}).Output),
                           Tsv = SplitLines(RunMeridox({"--calc", "list", "--format=tsv"}).Output);
  ASSERT_EQ(Json.size(), 12u);
  ASSERT_EQ(Tsv.size(), 12u);
  nlohmann::json Power = nlohmann::json::parse(Calc({"3", "100W"}, {"--format", "json"}).Output)["calculator"];
  EXPECT_EQ(nlohmann::json::parse(Json[2]), Power);
  for (size_t i = 0; i < Lines.size(); ++i) {
    SCOPED_TRACE(Lines[i]);
    nlohmann::json Object = nlohmann::json::parse(Json[i]);
    std::string Text = Object["key"].get<std::string>() + "  " + Object["name"].get<std::string>();
    Text += std::string(13 - Text.size(), ' ') + Object["title"].get<std::string>();
    EXPECT_EQ(Text, Lines[i]);
    EXPECT_EQ(Tsv[i], Object["key"].get<std::string>() + "\t" + Object["name"].get<std::string>() + "\t" +
                          Object["title"].get<std::string>());
  }
}

// A batch with comments, a blank line, a line end of CR LF and bad lines:
// a setting refused, an unknown calculator, a result field set.
const std::string BatchInput =
    "# link budget\n"
    "3 100W\n"
    "\n"
    "A 1=144 2=50\r\n"
    "3 5X\n"
    "Z 1\n"
    "  7 3=5\n"
    "3\n"
    "power 5kW\n";
const std::string
    BatchRefused =
        "calculator 3 field 1 \"Power (units)\": \"5X\" is refused: the field does not take \"X\" (limits 1E-16 "
        "to 1E10); the field takes digits, a point, grouping commas, a minus sign (no +), E notation as in 1E-16 and "
        "the unit letters p, n, µ, m, k, M and W, as in 5mW",
    BatchUnknown = "unknown calculator \"Z\" (see meridox --calc list)",
    BatchResult = "calculator 7: field 3 is a result and cannot be set";

// What the batch's bad lines put on standard error, each with its number.
const std::string BatchErrors = "meridox: line 5: " + BatchRefused + "\nmeridox: line 6: " + BatchUnknown +
                                "\nmeridox: line 7: " + BatchResult + "\n";

// The others printed as their one-shot results, each text block after a
// line naming its input line; a bad line gives an error block at its place
// and its message, with its number, on standard error.
TEST(CalcTest, BatchBlocksNameTheirLinesAndBadLinesGiveErrorBlocks) {
  RunResult Run = Batch(BatchInput);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Output, "line 2\n" + Calc({"3", "100W"}).Output + "\nline 4\n" + Calc({"A", "1=144", "2=50"}).Output +
                            "\nline 5\nerror: " + BatchRefused + "\n\nline 6\nerror: " + BatchUnknown +
                            "\n\nline 7\nerror: " + BatchResult + "\n\nline 8\n" + Calc({"3"}).Output + "\nline 9\n" +
                            Calc({"power", "5kW"}).Output);
  EXPECT_EQ(Run.Errors, BatchErrors);

  // Each line starts afresh: line 8 shows calculator 3's start values.
  EXPECT_EQ(Calc({"3"}).Output,
            "Power (units)      1.000 W\nReference to 1mW   30.00 dBm\nReference to 1 W  0.0000 dBW\n");
}

// In JSON, read back: a record a line, each with its line first; the error
// records with the facts of their messages.
TEST(CalcTest, BatchJsonRecordsNameTheirLinesAndHoldTheErrorsFacts) {
  RunResult Json = Batch(BatchInput, {"--format", "json"});
  EXPECT_EQ(Json.Status, 1);
  EXPECT_EQ(Json.Errors, BatchErrors);
  std::vector<nlohmann::json> Records;
  for (const std::string& Line : SplitLines(Json.Output)) Records.push_back(nlohmann::json::parse(Line));
  ASSERT_EQ(Records.size(), 7u);
  const int Lines[] = {2, 4, 5, 6, 7, 8, 9};
  for (size_t i = 0; i < Records.size(); ++i) EXPECT_EQ(Records[i]["line"], Lines[i]) << Records[i];
  nlohmann::json OneShot = nlohmann::json::parse(Calc({"A", "1=144", "2=50"}, {"--format", "json"}).Output);
  EXPECT_FALSE(OneShot.contains("line"));
  OneShot["line"] = 4;
  EXPECT_EQ(Records[1], OneShot);
  EXPECT_EQ(Records[6]["fields"][0]["shown"], "5.000");
  const nlohmann::json& Error = Records[2]["error"];
  EXPECT_EQ(Error["message"], BatchRefused);
  EXPECT_EQ(Error["calculator"], Records[0]["calculator"]);  // calculator 3, as on line 2
  EXPECT_EQ(Error["field"], 1);
  EXPECT_EQ(Error["label"], "Power (units)");
  EXPECT_EQ(Error["setting"], "5X");
  EXPECT_EQ(Error["reason"], "character");
  EXPECT_EQ(Error["character"], "X");
  EXPECT_EQ(Error["limits"], "1E-16 to 1E10");
  EXPECT_EQ(BatchRefused.substr(BatchRefused.size() - Error["takes"].get<std::string>().size()), Error["takes"]);
  EXPECT_EQ(Records[3],
            nlohmann::json::parse("{\"line\":6,\"error\":{\"message\":" + nlohmann::json(BatchUnknown).dump() + "}}"));
  EXPECT_EQ(Records[4]["error"]["message"], BatchResult);
  nlohmann::json Long = nlohmann::json::parse(Batch("8 " + std::string(24, '1') + "\n", {"--format", "json"}).Output);
  EXPECT_EQ(Long["error"]["reason"], "length");
  EXPECT_EQ(Long["error"]["holds"], 23);
}

// In TSV: lines start with the input line's number, as the error lines do.
TEST(CalcTest, BatchTsvLinesStartWithTheirLineNumbers) {
  RunResult Tsv = Batch("3 100W\n\n9\n3 5X\n", {"--format", "tsv"});
  EXPECT_EQ(Tsv.Status, 1);
  EXPECT_EQ(Tsv.Output,
            "1\tPower (units)\t100.0\tW\t100\n"
            "1\tReference to 1mW\t50.00\tdBm\t50\n"
            "1\tReference to 1 W\t20.00\tdBW\t20\n"
            "3\tNoise figure 1\t1.000\tdB\t1\n"
            "3\tAmplifier 1 gain\t20.00\tdB\t20\n"
            "3\tNoise figure 2\t10.00\tdB\t10\n"
            "3\tTotal noise figure\t1.300\tdB\t1.2998793622358957\n"
            "4\terror\t" +
                BatchRefused + "\n");
  EXPECT_EQ(Tsv.Errors, "meridox: line 4: " + BatchRefused + "\n");
}

// The result line's value is the one it was drawn from: written to the
// decimals shown it gives the digits shown, it agrees with the line's own
// formula worked in double, and TSV carries the same value as JSON.
TEST(CalcTest, ResultLinesCarryTheValueTheyShow) {
  struct Case {
    Words Calculation;
    double Formula;
  };
  const double Rho = 1.0 / 3;  // of VSWR 2
  const Case Cases[] = {
      {{"volts", "2=75", "3=0"}, -30},                               // Power ref to 1 W: 0 dBm
      {{"vswr", "2"}, -10 * std::log10(1 - Rho * Rho)},              // mismatch loss
      {{"lineloss", "2", "2=10"}, (Rho / 10 + 1) / (1 - Rho / 10)},  // line input VSWR behind 10 dB
      {{"cascade", "1=1", "2=20", "3=10"}, 10 * std::log10(std::pow(10, 0.1) + (10 - 1) / 100.0)},
      {{"dish", "1296", "2=3"}, 70 * (300 / 1296.0) / 3},  // beamwidth in degrees
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Joined(Each.Calculation));
    RunResult Json = Calc(Each.Calculation, {"--format", "json"}), Tsv = Calc(Each.Calculation, {"--format", "tsv"});
    ASSERT_EQ(Json.Status, 0) << Json.Errors;
    nlohmann::json Result = nlohmann::json::parse(Json.Output)["result"];
    double Value = Result["value"];
    EXPECT_NEAR(Value, Each.Formula, std::fabs(Each.Formula) * 1E-13);
    EXPECT_EQ(AtShownDecimals(Value, Result["shown"]), Result["shown"]);
    std::string Last = SplitLines(Tsv.Output).back();
    EXPECT_EQ(std::strtod(Last.substr(Last.rfind('\t') + 1).c_str(), nullptr), Value) << Last;
  }
}

}  // namespace

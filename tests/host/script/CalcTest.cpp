// --calc: what it prints against what the calculator window shows for the
// same keys typed through the script host, its JSON read back, its
// rejections and usage errors, and batches from standard input.
#include <gtest/gtest.h>

#include <cctype>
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
            "Power ref to 1 W\t-18.75\tdBW\t\n");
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
// names the field as the window labels it and the limits it shows.
TEST(CalcTest, RejectedSettingsAreErrorsWithTheFieldsLimits) {
  struct Case {
    Words Calculation;
    std::string Message;
  };
  const Case Cases[] = {
      {{"3", "5X"}, "calculator 3 field 1 \"Power (units)\": \"5X\" is not a valid entry (limits 1E-16 to 1E10)"},
      {{"3", "1E11"}, "calculator 3 field 1 \"Power (units)\": \"1E11\" is not a valid entry (limits 1E-16 to 1E10)"},
      {{"3", "1.2.3"}, "calculator 3 field 1 \"Power (units)\": \"1.2.3\" is not a valid entry (limits 1E-16 to 1E10)"},
      {{"3", "2="}, "calculator 3 field 2 \"Reference to 1mW\": \"\" is not a valid entry (limits -130 to +130)"},
      {{"6", "1.0001"}, "calculator 6 field 1 \"Load VSWR\": \"1.0001\" is not a valid entry (limits 1.001 to  300)"},
      {{"1", "2=+3"}, "calculator 1 field 2 \"20*Log V ratio\": \"+3\" is not a valid entry (limits -300 to +300)"},
      {{"8", "1", "123456789012345678901234"},
       "calculator 8 field 1 \"Noise figure\": \"123456789012345678901234\" is not a valid entry (limits 0.001 to  "
       "50)"},
      {{"A", "1=144", "2=0.001"},
       "calculator A field 2 \"Distance km\": \"0.001\" is not a valid entry (limits 0.0042 to 1E6)"},
      {{"C", "144", "2=60"},
       "calculator C field 2 \"Boom length mtrs\": \"60\" is not a valid entry (limits 0.52 to 52.1)"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Joined(Each.Calculation));
    RunResult Run = Calc(Each.Calculation);
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Output, "");
    EXPECT_EQ(Run.Errors, "meridox: " + Each.Message + "\n");
    // The limits named are those the window shows on the field's row.
    std::string Last = Each.Calculation.back();
    int Row = 20 + (Last.size() > 1 && Last[1] == '=' ? Last[0] - '0' : 1);
    std::string Keys = KeysFor(Each.Calculation);
    std::vector<std::string> Screen = ScreenAfter(Keys.substr(0, Keys.rfind("<Enter>")));
    std::string Limits = Trim(Cells(Screen[Row], 12, 24));
    EXPECT_NE(Each.Message.find("(limits " + Limits + ")"), std::string::npos) << Limits;
  }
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

// A batch: comments and blank lines skipped, bad lines reported with their
// numbers on standard error, the others printed as their one-shot results.
TEST(CalcTest, BatchGoesOnPastBadLines) {
  const std::string Input =
      "# link budget\n"
      "3 100W\n"
      "\n"
      "A 1=144 2=50\r\n"
      "3 5X\n"
      "Z 1\n"
      "  7 3=5\n"
      "3\n"
      "power 5kW\n";
  RunResult Run = Batch(Input);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_EQ(Run.Output, Calc({"3", "100W"}).Output + "\n" + Calc({"A", "1=144", "2=50"}).Output + "\n" +
                            Calc({"3"}).Output + "\n" + Calc({"power", "5kW"}).Output);
  EXPECT_EQ(Run.Errors,
            "meridox: line 5: calculator 3 field 1 \"Power (units)\": \"5X\" is not a valid entry (limits 1E-16 to "
            "1E10)\n"
            "meridox: line 6: unknown calculator \"Z\" (see meridox --calc list)\n"
            "meridox: line 7: calculator 7: field 3 is a result and cannot be set\n");

  // Each line starts afresh: line 8 shows calculator 3's start values.
  EXPECT_EQ(Calc({"3"}).Output,
            "Power (units)      1.000 W\nReference to 1mW   30.00 dBm\nReference to 1 W  0.0000 dBW\n");

  RunResult Json = Batch(Input, {"--format", "json"});
  std::vector<std::string> Lines = SplitLines(Json.Output);
  ASSERT_EQ(Lines.size(), 4u);
  for (size_t i = 0; i < Lines.size(); ++i) EXPECT_NO_THROW(nlohmann::json::parse(Lines[i])) << Lines[i];
  EXPECT_EQ(nlohmann::json::parse(Lines[3])["fields"][0]["shown"], "5.000");

  RunResult Tsv = Batch("3 100W\n\n9\n", {"--format", "tsv"});
  EXPECT_EQ(Tsv.Status, 0);
  EXPECT_EQ(Tsv.Output,
            "1\tPower (units)\t100.0\tW\t100\n"
            "1\tReference to 1mW\t50.00\tdBm\t50\n"
            "1\tReference to 1 W\t20.00\tdBW\t20\n"
            "3\tNoise figure 1\t1.000\tdB\t1\n"
            "3\tAmplifier 1 gain\t20.00\tdB\t20\n"
            "3\tNoise figure 2\t10.00\tdB\t10\n"
            "3\tTotal noise figure\t1.300\tdB\t\n");
}

}  // namespace

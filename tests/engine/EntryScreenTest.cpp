// Entries as a user types them: reading back, units, commas, bounds,
// rejection, and the values every calculator computes from them.
#include <gtest/gtest.h>

#include "support/RunMeridox.h"

namespace {

// Keys that replace the whole value of the current row with Text.
std::string Type(const std::string& Text) { return "<Home>" + Text + std::string(24, ' '); }

struct Shown {
  const char* Keys;
  int Line, From, To;
  const char* Text;
};

void ExpectShown(const std::vector<Shown>& Cases) {
  for (const auto& C : Cases) EXPECT_EQ(Cells(ScreenAfter(C.Keys)[C.Line], C.From, C.To), C.Text) << C.Keys;
}

TEST(EntryScreenTest, FormulasGiveTheValuesOfTheWorkedExamples) {
  ExpectShown({
      {"1<Down><Home>6.0206<Enter>", 21, 43, 48, " 2.000"},
      {"1<Down><Home>6.0206<Enter>", 23, 43, 48, "0.6931"},
      {"3", 22, 43, 52, " 30.00 dBm"},
      {"3", 23, 43, 52, "0.0000 dBW"},
      {"4", 23, 43, 52, " 13.01 dBm"},
      {"4", 24, 43, 52, "-16.99 dBW"},
      {("5<Down>" + Type("48.75") + "<Enter>").c_str(), 23, 43, 52, "0.0000 dBm"},
      {("5<Down>" + Type("48.75") + "<Enter>").c_str(), 21, 43, 51, " 273.9 mV"},
      {("6" + Type("2") + "<Enter>").c_str(), 22, 43, 48, "0.3333"},
      {("6" + Type("2") + "<Enter>").c_str(), 23, 43, 51, " 9.542 dB"},
      {("6" + Type("2") + "<Enter>").c_str(), 24, 43, 51, "0.5115 dB"},
      {("6<Up>" + Type("14") + "<Enter>").c_str(), 21, 43, 48, " 1.499"},
      {("7" + Type("2") + "<Down>" + Type("2") + "<Enter>").c_str(), 23, 43, 51, " 2.315 dB"},
      {("7" + Type("2") + "<Down>" + Type("2") + "<Enter>").c_str(), 24, 43, 50, " 1.533:1"},
      {("7" + Type("2") + "<Down>" + Type("10") + "<Enter>").c_str(), 23, 43, 51, " 10.51 dB"},
      {("7" + Type("2") + "<Down>" + Type("20") + "<Enter>").c_str(), 23, 43, 51, " 20.51 dB"},
      {"8", 22, 43, 48, " 1.259"},
      {"8", 23, 43, 48, " 75.09"},
      {"9", 24, 43, 51, " 1.300 dB"},
      {"A", 23, 43, 51, " 92.44 dB"},
      {"B", 23, 43, 52, " 40.11 dBi"},
      {"B", 24, 43, 49, " 1.620°"},
      {"C", 23, 43, 52, " 11.46 dBi"},
  });
}

TEST(EntryScreenTest, FrequencyRuleRewritesTheLimits) {
  ExpectShown({
      {"A", 22, 12, 24, "0.0061 to 1E6"},
      {("A<Down>" + Type("0.1") + "<Up>" + Type("1") + "<Enter>").c_str(), 22, 12, 24, "0.6001 to 1E6"},
      // The distance is raised to 0.60005, which as a double lies just below it.
      {("A<Down>" + Type("0.1") + "<Up>" + Type("1") + "<Enter><Esc>A").c_str(), 22, 43, 48, "0.6000"},
      {"B", 22, 12, 24, "  0.69 to 100"},
      {"C", 22, 12, 24, " 0.52 to 52.1"},
      {("C" + Type("50") + "<Enter>").c_str(), 22, 12, 24, " 1.50 to  100"},
      {("C" + Type("30") + "<Enter>").c_str(), 22, 12, 24, " 2.50 to  100"},
      {("C" + Type("50") + "<Enter>" + Type("144") + "<Enter>").c_str(), 22, 12, 24, " 0.52 to 52.1"},
      // The rewritten text stays for the rest of the run, across openings.
      {("C" + Type("50") + "<Enter><Esc>1<Esc>C").c_str(), 22, 12, 24, " 1.50 to  100"},
  });
}

// Whether an entry in a calculator's row is taken: the value the other rows
// then show tells.
TEST(EntryScreenTest, EntriesAcceptedAndRejected) {
  struct Case {
    std::string Keys;
    int Line;
    const char* Text;  // columns 43..52 of Line afterwards
  } Cases[] = {
      // Both bounds are inclusive.
      {"1<Down>" + Type("-300") + "<Enter>", 23, "-34.54    "},
      {"1<Down>" + Type("300") + "<Enter>", 23, " 34.54    "},
      {"1<Down>" + Type("-300.01") + "<Enter>", 23, "0.0000    "},
      {"1" + Type("1E-15") + "<Enter>", 22, "-300.0 dB "},
      {"1" + Type("1E-16") + "<Enter>", 22, "0.0000 dB "},
      {"8" + Type("0.001") + "<Enter>", 23, "0.06678   "},
      {"8" + Type("50") + "<Enter>", 23, " 28,999,71"},
      // Units: the letter right before the first V or W.
      {"3" + Type("2.5 mW") + "<Enter>", 22, " 3.979 dBm"},
      {"3" + Type("2.5m W") + "<Enter>", 22, " 33.98 dBm"},
      {"3" + Type("2.5k") + "<Enter>", 22, " 33.98 dBm"},
      {"3" + Type("5kW") + "<Enter>", 22, " 66.99 dBm"},
      {"3" + Type("2uW") + "<Enter>", 22, "-26.99 dBm"},
      {"4" + Type("100mV") + "<Enter>", 23, "-6.990 dBm"},
      // The unit the display wrote may stay on the line.
      {"3<Down><Down><Home>-10.00<Enter>", 22, " 20.00 dBm"},
      {"3<Down><Home>20.00<Enter>", 23, "-10.00 dBW"},
      // Commas group, never a decimal point; a trailing point or E is dropped.
      {"2" + Type("1,5") + "<Enter>", 22, " 11.76 dB "},
      {"2" + Type("5.") + "<Enter>", 22, " 6.990 dB "},
      {"1" + Type("2E") + "<Enter>", 22, " 6.021 dB "},
      // Bad text of every kind leaves the old values.
      {"2" + Type("12 34") + "<Enter>", 22, "0.0000 dB "},
      {"2" + Type("-") + "<Enter>", 22, "0.0000 dB "},
      {"2" + Type("") + "<Enter>", 22, "0.0000 dB "},
      {"2" + Type("1.2.3") + "<Enter>", 22, "0.0000 dB "},
      {"3" + Type("9E4998k") + "<Enter>", 22, " 30.00 dBm"},
      {"3" + Type("9E4998MW") + "<Enter>", 22, " 30.00 dBm"},
      {"3" + Type("1E4999") + "<Enter>", 22, " 30.00 dBm"},
      // Calculator 12 at 50 MHz: field 2 from 1.5 up to 100.
      {"C" + Type("50") + "<Down>", 23, " 8.382 dBi"},
      {"C" + Type("50") + "<Down>" + Type("1.5") + "<Enter>", 23, " 7.682 dBi"},
      {"C" + Type("50") + "<Down>" + Type("1.4") + "<Enter>", 23, " 8.382 dBi"},
      {"C" + Type("50") + "<Down>" + Type("100") + "<Enter>", 23, " 21.51 dBi"},
      {"C" + Type("50") + "<Down>" + Type("101") + "<Enter>", 23, " 8.382 dBi"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Cells(ScreenAfter(C.Keys)[C.Line], 43, 52), C.Text) << C.Keys;
}

TEST(EntryScreenTest, TypedTextStaysUnlessCommasWereRemovedOrItWasRejected) {
  // A clean acceptance leaves the text as typed; the other rows are redrawn.
  EXPECT_EQ(Cells(ScreenAfter("8<Up>" + Type("1000") + "<Enter>")[23], 43, 52), "1000      ");
  // Commas removed: the row is redrawn in the program's own format.
  EXPECT_EQ(Cells(ScreenAfter("8<Up>" + Type("1,000") + "<Enter>")[23], 43, 52), "  1000    ");
  // Rejected: the stored value comes back in display form, the cursor where it was.
  EXPECT_EQ(Cells(ScreenAfter("8<Up>" + Type("1E9") + "<Enter>")[23], 43, 52), " 75.09    ");
}

TEST(EntryScreenTest, PendingEntryIsProcessedOnLeavingTheRow) {
  // Up, Down and Esc take the entry on the row where it was typed.
  EXPECT_EQ(Cells(ScreenAfter("3" + Type("5kW") + "<Down>")[22], 43, 52), " 66.99 dBm");
  EXPECT_EQ(Cells(ScreenAfter("3" + Type("5kW") + "<Esc>3")[21], 43, 52), " 5.000 kW ");
  // Enter with nothing edited does nothing.
  EXPECT_EQ(WithoutClock("3<Enter>"), WithoutClock("3"));
  // Del alone counts as an edit: Enter then recomputes (and redraws the other rows).
  EXPECT_EQ(Cells(ScreenAfter("3<End><Del><Enter>")[22], 43, 52), " 30.00 dBm");
}

}  // namespace

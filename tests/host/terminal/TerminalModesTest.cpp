// The terminal's answers about its cursor and wrap modes, read from the bytes
// that come back after the questions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/terminal/TerminalModes.h"

namespace {

TEST(TerminalModesTest, AnswersSetTheModesAndTheDeviceAttributesCloseThem) {
  struct Case {
    const char* Bytes;
    bool Cursor, Wrap, Done;
    const char* Typed;
  } Cases[] = {
      {"\x1b[?25;1$y\x1b[?7;1$y\x1b[?62;22c", true, true, true, ""},
      {"\x1b[?25;2$y\x1b[?7;2$y\x1b[?1;2c", false, false, true, ""},
      {"\x1b[?25;4$y\x1b[?7;3$y\x1b[?1;2c", false, true, true, ""},         // permanently reset, permanently set
      {"\x1b[?25;0$y\x1b[?7;0$y\x1b[?1;2c", true, true, true, ""},          // not known: the defaults stay
      {"\x1b[?1;2c", true, true, true, ""},                                 // no answer to the mode questions
      {"ab\x1b[A\x1b[?25;2$y\x1b[?1;2cz", false, true, true, "ab\x1b[Az"},  // keys typed around the answers
      {"\x1b[?25;2$y", false, true, false, ""},                             // the closing answer still to come
      {"\x1b[?1;2", true, true, false, "\x1b[?1;2"},                        // a piece of it
      {"\x1b[?99999999999999999999;2$y\x1b[?25;99999999999$y\x1b[?1;2c", true, true, true, ""},  // no such mode
  };
  for (const auto& C : Cases) {
    TerminalStartModes Modes;
    bool Done = false;
    ReadModeAnswers(C.Bytes, &Modes, &Done);
    EXPECT_EQ(Modes.CursorShown, C.Cursor) << testing::PrintToString(C.Bytes);
    EXPECT_EQ(Modes.AutoWrap, C.Wrap) << testing::PrintToString(C.Bytes);
    EXPECT_EQ(Done, C.Done) << testing::PrintToString(C.Bytes);
    EXPECT_EQ(Modes.TypedAhead, C.Typed) << testing::PrintToString(C.Bytes);
  }
}

TEST(TerminalModesTest, TheQuestionsGoOutAndTheAnswersOrTheDefaultsComeBack) {
  struct Case {
    const char* Answers;  // what the terminal sends back
    bool WrapByDefault;
    bool Cursor, Wrap;
    const char* Typed;
  } Cases[] = {
      {"\x1b[?25;2$y\x1b[?7;2$y\x1b[?1;2c", true, false, false, ""},
      {"\x1b[?1;2c", false, true, false, ""},                // the terminfo entry decides the wrap
      {"", true, true, true, ""},                            // no answer at all: the wait ends, the defaults stay
      {"x\x1b[?25;2$y", true, true, true, "x\x1b[?25;2$y"},  // unclosed: kept as typed, for the key decoder
  };
  for (const auto& C : Cases) {
    int Input[2], Output[2];
    ASSERT_EQ(pipe(Input), 0);
    ASSERT_EQ(pipe(Output), 0);
    std::string Answers = C.Answers;
    ASSERT_EQ(write(Input[1], Answers.data(), Answers.size()), static_cast<ssize_t>(Answers.size()));
    TerminalStartModes Modes = QueryStartModes(Input[0], Output[1], C.WrapByDefault, 100);
    char Asked[64] = {};
    ssize_t Got = read(Output[0], Asked, sizeof Asked);
    EXPECT_EQ(std::string(Asked, Got > 0 ? static_cast<size_t>(Got) : 0), "\x1b[?25$p\x1b[?7$p\x1b[c");
    EXPECT_EQ(Modes.CursorShown, C.Cursor) << testing::PrintToString(C.Answers);
    EXPECT_EQ(Modes.AutoWrap, C.Wrap) << testing::PrintToString(C.Answers);
    EXPECT_EQ(Modes.TypedAhead, C.Typed) << testing::PrintToString(C.Answers);
    for (int Descriptor : {Input[0], Input[1], Output[0], Output[1]}) close(Descriptor);
  }
}

}  // namespace

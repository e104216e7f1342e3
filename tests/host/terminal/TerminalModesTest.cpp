// The terminal's answers about its cursor and wrap modes, read from the bytes
// that come back after the questions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/terminal/TerminalInput.h"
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

// The questions go out at once, and nothing waits for the answers: they
// come among the keys, which the key decoder keeps as keys, the answers
// apart for the host, in one piece or in several.
TEST(TerminalModesTest, TheQuestionsGoOutAndTheAnswersComeAmongTheKeys) {
  int Output[2];
  ASSERT_EQ(pipe(Output), 0);
  ASSERT_TRUE(AskStartModes(Output[1]));
  char Asked[64] = {};
  ssize_t Got = read(Output[0], Asked, sizeof Asked);
  EXPECT_EQ(std::string(Asked, Got > 0 ? static_cast<size_t>(Got) : 0), "\x1b[?25$p\x1b[?7$p\x1b[c");
  for (int Descriptor : Output) close(Descriptor);
  struct Case {
    std::vector<std::string> Pieces;  // what the terminal sends, read by read
    bool WrapByDefault;
    bool Cursor, Wrap, Done;
    size_t Keys;
  } Cases[] = {
      {{"\x1b[?25;2$y\x1b[?7;2$y\x1b[?1;2c"}, true, false, false, true, 0},
      {{"\x1b[?1;2c"}, false, true, false, true, 0},                           // the terminfo entry decides the wrap
      {{""}, true, true, true, false, 0},                                      // nothing yet: the defaults stay
      {{"x\x1b[?25;2$y\x1b[Ay", "\x1b[?62;22c"}, true, false, true, true, 3},  // keys typed around them
      {{"\x1b[?25;2", "$y\x1b[?7;", "2$y\x1b[?6", "2c"}, true, false, false, true, 0},  // in pieces
  };
  for (const Case& C : Cases) {
    TerminalDecoder Decoder;
    std::vector<TerminalKey> Keys;
    std::string Reports;
    for (const std::string& Piece : C.Pieces) {
      Decoder.Feed(Piece.data(), Piece.size(), &Keys);
      Reports += Decoder.TakeReports();
    }
    TerminalStartModes Modes;
    Modes.AutoWrap = C.WrapByDefault;
    bool Done = false;
    ReadModeAnswers(Reports, &Modes, &Done);
    std::string Shown = testing::PrintToString(C.Pieces);
    EXPECT_EQ(Modes.CursorShown, C.Cursor) << Shown;
    EXPECT_EQ(Modes.AutoWrap, C.Wrap) << Shown;
    EXPECT_EQ(Done, C.Done) << Shown;
    EXPECT_EQ(Keys.size(), C.Keys) << Shown;
    EXPECT_EQ(Modes.TypedAhead, "") << "the decoder keeps nothing else apart: " << Shown;
  }
}

}  // namespace

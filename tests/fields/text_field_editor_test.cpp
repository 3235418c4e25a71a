#include "fields/text_field_editor.h"

#include <gtest/gtest.h>

#include "fields/field_fixture.h"

namespace qv {
namespace {

using scan::del;
using scan::end;
using scan::f1;
using scan::f8;
using scan::home;
using scan::left;
using scan::right;

constexpr std::uint8_t column = 10, row = 5, window = 16;
// As the logon asks for a password.
constexpr Field passwordField{.column = column,
                              .row = row,
                              .window = window,
                              .width = 6,
                              .masked = true,
                              .caseMode = CaseMode::upper,
                              .helpKey = "PAS01"};

struct TextFieldTest : ::testing::Test, testing::FieldFixture {
  std::string edit(std::string value, int width = 5, std::uint8_t caseMode = 0) {
    fields.editTextField(value, {.column = column,
                                 .row = row,
                                 .window = window,
                                 .width = width,
                                 .caseMode = static_cast<CaseMode>(caseMode),
                                 .helpKey = "JTO01"});
    return value;
  }
  std::uint8_t core(std::string& value, int width = 5) {
    return fields.runLineEditor(value, {.column = column, .row = row, .width = width, .helpKey = "JTO01"}, 14, 1);
  }
  std::string field(int width = 5) { return m.video.text(column, row, width); }
  void keys(std::initializer_list<int> codes) {
    for (int c : codes) {
      if (c < 0)
        m.input.extended(static_cast<std::uint8_t>(-c));
      else
        m.input.byte(static_cast<std::uint8_t>(c));
    }
  }
};

struct EditCase {
  const char* name;
  std::string start;
  std::uint8_t width;
  std::uint8_t caseMode;
  // Leaves out the ending key, which the test adds itself.
  std::function<void(testing::InputScript&)> script;
  std::string result;
};

class TextFieldEdits : public TextFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextFieldEdits, GivesTheText) {
  // The script, the Enter and the edit must come in this order, since the editor reads only what
  // is already queued.
  GetParam().script(m.input);
  m.input.byte(13);
  EXPECT_EQ(edit(GetParam().start, GetParam().width, GetParam().caseMode), GetParam().result);
  EXPECT_TRUE(m.input.empty());
}

// A free function, so the lambdas of the table can use it without a capture.
void ext(testing::InputScript& s, std::uint8_t code) { s.extended(code); }

INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldEdits,
    ::testing::Values(EditCase{"AsTyped", "", 5, 0, [](auto& s) { s.type("abc"); }, "abc"},
                      EditCase{"UpperCase", "", 5, 1, [](auto& s) { s.type("abC1"); }, "ABC1"},
                      EditCase{"LowerCase", "", 5, 2, [](auto& s) { s.type("AbC1"); }, "abc1"},
                      // The text is full and the cursor inside it: the last character falls off.
                      EditCase{"InsertWhenFullDropsTheLast", "abcde", 5, 0, [](auto& s) { s.type("X"); }, "Xabcd"},
                      EditCase{"InsertWhenFullBeforeLast", "abcde", 5, 0,
                               [](auto& s) {
                                 ext(s, end);
                                 ext(s, left);
                                 s.type("X");
                               },
                               "abcdX"},
                      // cursorPos = width: the character is ignored.
                      EditCase{"TypingAtTheEndOfTheFieldDoesNothing", "", 3, 0, [](auto& s) { s.type("abcdef"); },
                               "abc"},
                      EditCase{"BackspaceAndLeftAtTheStart", "abc", 5, 0,
                               [](auto& s) {
                                 s.byte(8);
                                 ext(s, left);
                                 s.type("X");
                               },
                               "Xabc"},
                      EditCase{"BackspaceDeletesLeft", "abc", 5, 0,
                               [](auto& s) {
                                 ext(s, end);
                                 s.byte(8);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"EndStopsBeforeTrailingBlanks", "ab  ", 5, 0,
                               [](auto& s) {
                                 ext(s, end);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"F8AfterTheThirdOfSixLetters", "abcdef", 8, 0,
                               [](auto& s) {
                                 ext(s, right);
                                 ext(s, right);
                                 ext(s, right);
                                 ext(s, f8);
                               },
                               "abc"},
                      EditCase{"DelClosesTheGap", "abcd", 5, 0,
                               [](auto& s) {
                                 ext(s, right);
                                 ext(s, del);
                               },
                               "acd"},
                      EditCase{"RightStopsAtTheEnd", "ab", 5, 0,
                               [](auto& s) {
                                 ext(s, right);
                                 ext(s, right);
                                 ext(s, right);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"HomeGoesToTheStart", "ab", 5, 0,
                               [](auto& s) {
                                 ext(s, end);
                                 ext(s, home);
                                 s.type("X");
                               },
                               "Xab"},
                      // Tab: five places on, past the text; a character there is appended.
                      EditCase{"TabPastTheEndAppends", "ab", 8, 0,
                               [](auto& s) {
                                 s.byte(9);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"TabAtTheEndDoesNothing", "ab", 8, 0,
                               [](auto& s) {
                                 ext(s, end);
                                 s.byte(9);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"BackspaceBeyondTheTextOnlyMoves", "ab", 8, 0,
                               [](auto& s) {
                                 s.byte(9);
                                 s.byte(8);
                                 s.byte(8);
                                 s.byte(8);
                                 s.type("X");
                               },
                               "abX"},
                      EditCase{"EscAndOtherKeysAreIgnored", "ab", 5, 0,
                               [](auto& s) {
                                 s.byte(27);
                                 s.byte(1);
                                 ext(s, 72);
                               },
                               "ab"},
                      EditCase{"TrailingBlanksRemoved", "", 5, 0, [](auto& s) { s.type("abc  "); }, "abc"},
                      // Handed in longer than the field: kept, shortened only by the user.
                      EditCase{"LongerValueKept", "abcdefgh", 4, 0, [](auto& s) { ext(s, del); }, "bcdefgh"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextFieldTest, EndingKeysAndEscape) {
  // Esc does not leave; each ending key does, extended scan codes 24 and 26 too.
  for (auto [prefix, code] : {std::pair{false, 13}, {false, 5}, {false, 24}, {false, 26}, {true, 24}, {true, 26}}) {
    std::string value = "ab";
    m.input.byte(27);
    if (prefix)
      m.input.extended(static_cast<std::uint8_t>(code));
    else
      m.input.byte(static_cast<std::uint8_t>(code));
    EXPECT_EQ(core(value), code) << code;
    EXPECT_EQ(value, "ab");
    EXPECT_TRUE(m.input.empty());
  }
  std::string value = "ab";
  m.input.byte(27);
  EXPECT_THROW(core(value), testing::ScriptExhausted);
}

TEST_F(TextFieldTest, TheCursorShowsOnlyWhileTheFieldEdits) {
  std::vector<bool> shown;
  m.input.onKeyRead = [&] { shown.push_back(m.video.cursorShown()); };
  m.input.type("ab\r");
  edit("");
  // One look for each of a, b and Enter.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(m.video.cursorShown());
}

TEST_F(TextFieldTest, ResultIsCutToEightyCharacters) {
  // Longer than the limit but shorter than the field width of 100, so it is the limit and not the
  // width that cuts it.
  std::string value(90, 'a');
  m.input.byte(13);
  core(value, 100);
  EXPECT_EQ(value, std::string(80, 'a'));
}

TEST_F(TextFieldTest, DrawsInEditingColoursThenRestsInBodyColours) {
  m.input.type("ab");
  m.input.byte(13);
  // A foreign cell just right of the field, which covers columns 10 to 14. It must survive both
  // the editing and the resting redraw.
  kit.video().writeAt(column + 5, row, 0x70, "#");
  std::string value = "xy";
  fields.editTextField(value, {.column = column, .row = row, .window = window, .width = 5, .helpKey = "K"});
  EXPECT_EQ(field(), "abxy ");
  for (int c = column; c < column + 5; ++c) EXPECT_EQ(m.video.attr(c, row), resting) << c;
  EXPECT_EQ(m.video.text(column + 5, row, 1), "#");  // nothing beyond the width
}

TEST_F(TextFieldTest, CursorFollowsTheTextAndStopsAtTheLastColumn) {
  int cursorColumn = 0, cursorRow = 0;
  m.input.type("abc");
  std::string value;
  m.input.byte(13);
  fields.editTextField(value, {.column = column, .row = row, .window = window, .width = 5, .helpKey = "K"});
  m.video.cursor(cursorColumn, cursorRow);
  // Three characters typed from column 10 leave the cursor behind them in column 13.
  EXPECT_EQ(cursorColumn, column + 3);
  EXPECT_EQ(cursorRow, row);

  // Tab beyond the last screen column.
  value = "abcdefgh";
  // The field starts in column 75 and Tab moves five places, so the first one already reaches
  // column 80. The second must not carry the cursor off the screen.
  m.input.byte(9);
  m.input.byte(9);
  m.input.byte(13);
  fields.editTextField(value, {.column = 75, .row = row, .window = window, .width = 5, .helpKey = "K"});
  m.video.cursor(cursorColumn, cursorRow);
  EXPECT_EQ(cursorColumn, 80);
}

TEST_F(TextFieldTest, DelRedrawsFromTheCursor) {
  std::string value = "abcd";
  // Painted in another attribute beforehand, so the check at the end shows that the editor wrote
  // the cell itself.
  kit.video().writeAt(column, row, 0x70, "abcd ");
  keys({-del, 13});
  EXPECT_EQ(core(value), 13);
  EXPECT_EQ(value, "bcd");
  // The blank after bcd matters: the cell that held the d has to be cleared as the text closes up.
  EXPECT_EQ(field(), "bcd  ");
  EXPECT_EQ(m.video.attr(column, row), editing);
}

// What a masked field shows after every key of a script: never a typed character.
TEST_F(TextFieldTest, MaskedFieldNeverShowsTheCharacters) {
  // The script walks through every editing key on the masked text. Its last Home, Del, Backspace
  // and F8 leave the field empty, so only "Zq" makes up the result.
  m.input.type("SECRET");
  keys({-left, -left, -home, 9, -right, -end, -del, -f8, -home, -del, 8, -f8});
  m.input.type("Zq");
  m.input.byte(13);
  std::vector<std::string> shown;
  std::string value;
  // Look at the field each time the editor asks for a key.
  struct Spy : Keyboard {
    // Every call is passed on to the scripted keyboard; only readByte adds something of its own.
    Keyboard& inner;
    testing::ScriptedVideo& video;
    std::vector<std::string>& shown;
    Spy(Keyboard& k, testing::ScriptedVideo& v, std::vector<std::string>& s) : inner(k), video(v), shown(s) {}
    bool keyWaiting() override { return inner.keyWaiting(); }
    std::uint8_t readByte() override {
      // Taken before the key is handed over, so each entry shows the effect of the one before.
      // Eight cells are two more than the field has, which also catches a character drawn past its
      // right edge.
      shown.push_back(video.text(column, row, 8));
      return inner.readByte();
    }
    void flush() override { inner.flush(); }
  } spy(m.input, m.video, shown);
  // The fixture's own editor reads the scripted keyboard directly, so a second input and editor
  // are built around the spy. They share the fixture's screen and settings and therefore draw on
  // the same video.
  KeyboardInput spyInput{spy, m.input, m.clock, m.speaker, kit.settings(), blanker, dateTime};
  TextFieldEditor masked{kit.video(), kit.settings(), kit.mainScreen(), spyInput, help.viewer()};
  masked.editTextField(value, passwordField);
  // The spy sees nothing after the last key, so the finished field is added by hand.
  shown.push_back(m.video.text(column, row, 8));

  // Guards the loop below: if the spy were never asked for a key, there would be just one entry to
  // look at.
  ASSERT_GT(shown.size(), 20u);
  for (const std::string& s : shown) {
    // Capitals are searched for because the field turns its input into capitals.
    for (char c : std::string("SECRTZQ")) EXPECT_EQ(s.find(c), std::string::npos) << s;
  }
  EXPECT_EQ(value, "ZQ");
  // Not redrawn in the resting colour afterwards.
  EXPECT_EQ(m.video.attr(column, row), editing);
  EXPECT_EQ(m.video.text(column, row, 2), "\xFE\xFE");
}

TEST_F(TextFieldTest, MaskedFieldStartsBlankWhateverItIsHanded) {
  std::string value = "OLDPWD";
  m.input.byte(13);
  fields.editTextField(value, passwordField);
  // Neither characters nor marks appear, so not even the length of the old value shows.
  EXPECT_EQ(field(6), "      ");
}

TEST_F(TextFieldTest, MaskedShowsOneMarkPerCharacterBeforeTheCursor) {
  std::string value;
  m.input.type("abcd");
  keys({-left, -left, 13});
  fields.editTextField(
      value, {.column = column, .row = row, .window = window, .width = 6, .masked = true, .helpKey = "PAS01"});
  EXPECT_EQ(field(6), "\xFE\xFE    ");
  EXPECT_EQ(value, "abcd");
}

TEST_F(TextFieldTest, F1ShowsTheTopicBetweenTheLabels) {
  kit.mainScreen().showHelpLine(5);
  std::string value = "ab";
  keys({-f1});
  m.input.type("c");
  m.input.byte(13);
  bool caretAfterHelp = false;
  // Overwritten at each read, so in the end it holds the state at the Enter, after the help has
  // closed.
  m.input.onKeyRead = [&] { caretAfterHelp = m.video.cursorShown(); };
  fields.editTextField(value, {.column = column, .row = row, .window = window, .width = 5, .helpKey = "JTO01"});
  ASSERT_EQ(help.calls.size(), 1u);
  EXPECT_EQ(help.calls[0].key, "JTO01");
  // No caret over the help; it is back for the next key.
  EXPECT_FALSE(help.calls[0].cursorShown);
  EXPECT_TRUE(caretAfterHelp);
  EXPECT_EQ(help.calls[0].modeLabel, "   HELP   ");
  EXPECT_EQ(m.video.text(71, 1, 10), "   EDIT   ");
  EXPECT_EQ(m.video.text(3, 25, 8), "F1=HELP ");
  EXPECT_EQ(m.video.text(12, 25, 10), std::string(10, ' '));
  // The cursor was still at the start when the help opened, so the c goes in front of "ab".
  EXPECT_EQ(value, "cab");
}

TEST_F(TextFieldTest, KeyThatEndsTheBlankerStartsAnExtendedKey) {
  std::string value;
  m.input.type("ab");
  // Three minutes without a key, beyond the two after which the fixture's settings start the
  // blanker.
  m.input.idle(3 * 60 * 1000);
  m.input.type("x");  // only ends the blanker: readKey gives 0
  m.input.type("K");  // read as scan code 75, Left
  // The zero given for the x is also what announces an extended key, so the K after it moves the
  // cursor left between a and b, where the c is inserted.
  m.input.type("c");
  m.input.byte(13);
  fields.editTextField(value, {.column = column, .row = row, .window = window, .width = 5, .helpKey = "K"});
  EXPECT_EQ(value, "acb");
}

}  // namespace
}  // namespace qv

/*
 * Checks ConsoleRecordMapper, which turns console key and mouse records into the InputEvents used
 * for terminal input. Key records give zero or more keystrokes, tried with a recorded session and
 * with single handmade records. Mouse records give at most one report, and what a record means
 * depends on the buttons held in the record before it.
 */
#include "platform/terminal/console_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace qv {
namespace {

// The flag tells how to read the code: false for a character, true for a scan code of a key
// without one.
InputEvent plain(std::uint8_t code) { return {InputEvent::Kind::key, false, code, {}}; }
InputEvent extended(std::uint8_t code) { return {InputEvent::Kind::key, true, code, {}}; }

// Reads the lines that start with "key": down, repeat, virtual key, scan code, character and
// modifiers, all decimal. Other lines are skipped, and a file that cannot be opened gives an empty
// list.
std::vector<ConsoleKeyRecord> recordedKeys(const std::string& path) {
  std::ifstream in(path);
  std::vector<ConsoleKeyRecord> records;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind != "key") continue;
    int down = 0;
    unsigned repeat = 0, virtualKey = 0, scanCode = 0, character = 0, modifiers = 0;
    fields >> down >> repeat >> virtualKey >> scanCode >> character >> modifiers;
    records.push_back({down != 0, static_cast<std::uint16_t>(repeat), static_cast<std::uint16_t>(virtualKey),
                       static_cast<std::uint16_t>(scanCode), static_cast<char16_t>(character), modifiers});
  }
  return records;
}

// Records a real console gave for keys typed one after the other (under wine,
// whose terminal has no virtual key for Home and End): each key gives the
// keystroke the terminal decoder gives for the same key, modifier keys alone
// and key releases give nothing.
TEST(ConsoleRecords, RecordedKeysGiveTheirKeystrokes) {
  const std::vector<ConsoleKeyRecord> records =
      recordedKeys(std::string(QV_SOURCE_DIR) + "/tests/platform/terminal/fixtures/wine_key_records.txt");
  // Stops here if the fixture was not found, rather than at a long mismatch below.
  ASSERT_FALSE(records.empty());
  ConsoleRecordMapper mapper;
  std::vector<InputEvent> keys;
  for (const ConsoleKeyRecord& r : records)
    for (const InputEvent& e : mapper.key(r)) keys.push_back(e);
  const std::vector<InputEvent> wanted = {
      extended(scan::up),
      extended(scan::down),
      extended(scan::left),
      extended(scan::right),
      extended(scan::pgUp),
      extended(scan::pgDn),
      extended(scan::ins),
      extended(scan::del),
      extended(scan::f1),
      extended(scan::f2),
      extended(scan::f5),
      extended(scan::f9),
      extended(scan::f10),
      plain(key::esc),
      plain(key::enter),
      plain(key::backspace),
      plain(key::tab),
      extended(scan::backTab),
      plain('a'),
      plain('Z'),
      extended(scan::altO),
      extended(scan::altC),
      plain(1),
      plain(key::ctrlE),
      plain(0x82),
      plain(0xB0),
      extended(scan::up),
      extended(scan::right),
      plain(17),
  };
  EXPECT_EQ(keys, wanted);
}

TEST(ConsoleRecords, KeysByVirtualKeyFirstThenByCharacter) {
  struct Case {
    const char* name;
    ConsoleKeyRecord record;
    std::vector<InputEvent> keys;
  };
  // The repeat count 3 gives three keystrokes. AltGr arrives as right Alt with left Ctrl, and must
  // give its character rather than an Alt or Ctrl key, while left Alt with 1 gives nothing
  // although the record carries a character. The euro sign has no place in code page 437, so it is
  // dropped.
  const std::vector<Case> cases = {
      {"Home on Windows", {true, 1, 0x24, 71, 0, 0}, {extended(scan::home)}},
      {"End with Ctrl", {true, 1, 0x23, 79, 0, console::leftCtrl}, {extended(scan::end)}},
      {"Esc with no character", {true, 1, 0x1B, 1, 0, 0}, {plain(key::esc)}},
      {"a key held down",
       {true, 3, 0x28, 80, 0, 0},
       {extended(scan::down), extended(scan::down), extended(scan::down)}},
      {"a key let go", {false, 1, 0x28, 80, 0, 0}, {}},
      {"AltGr types its character", {true, 1, 'Q', 16, u'@', console::rightAlt | console::leftCtrl}, {plain('@')}},
      {"Alt and a digit is nothing", {true, 1, '1', 2, u'1', console::leftAlt}, {}},
      {"a character without a glyph", {true, 1, 0, 0, u'\u20AC', 0}, {}},
      {"half of a surrogate pair", {true, 1, 0, 0, static_cast<char16_t>(0xD83D), 0}, {}},
      {"F11, which the system has not", {true, 1, 0x7A, 87, 0, 0}, {}},
      {"Ctrl-Break's virtual key", {true, 1, 0x03, 70, 0, console::leftCtrl}, {}},
  };
  for (const Case& c : cases) {
    // A new mapper for each case, so that no case can depend on the one before.
    ConsoleRecordMapper mapper;
    EXPECT_EQ(mapper.key(c.record), c.keys) << c.name;
  }
}

// One mapper serves the whole test and the records build on each other, so their order matters.
// Cells count from 0 in the records and from 1 in the reports: 9,4 becomes 10,5.
TEST(ConsoleRecords, MouseButtonsAndWheelBecomeReportsAtTheirCell) {
  ConsoleRecordMapper mapper;
  auto report = [&](ConsoleMouseRecord r) -> std::optional<MouseReport> {
    std::optional<InputEvent> e = mapper.mouse(r);
    if (!e) return std::nullopt;
    EXPECT_EQ(e->kind, InputEvent::Kind::mouse);
    return e->mouse;
  };
  using Kind = MouseReport::Kind;
  EXPECT_EQ(report({9, 4, console::leftButton, 0, 0}), (MouseReport{Kind::press, 0, 10, 5}));
  EXPECT_FALSE(report({10, 4, console::leftButton, 0, console::mouseMoved}));  // dragged
  // A record with no button down is a release; it does not say of which button, so the 0 can only
  // come from the press before.
  EXPECT_EQ(report({10, 4, 0, 0, 0}), (MouseReport{Kind::release, 0, 11, 5}));
  EXPECT_FALSE(report({11, 4, 0, 0, console::mouseMoved}));
  // The right button is number 2, as in the terminal's own mouse reports.
  EXPECT_EQ(report({0, 0, console::rightButton, 0, 0}), (MouseReport{Kind::press, 2, 1, 1}));
  EXPECT_EQ(report({0, 0, 0, 0, 0}), (MouseReport{Kind::release, 2, 1, 1}));
  EXPECT_EQ(report({3, 2, 120u << 16, 0, console::mouseWheeled}), (MouseReport{Kind::wheelUp, -1, 4, 3}));
  // The wheel's turn is the signed upper half of the button word: 120 is up, and FF88h is -120,
  // down. Wheel reports carry -1 for the button.
  EXPECT_EQ(report({3, 2, 0xFF88u << 16, 0, console::mouseWheeled}), (MouseReport{Kind::wheelDown, -1, 4, 3}));
  EXPECT_FALSE(report({3, 2, 120u << 16, 0, console::mouseHWheeled}));
  // The second press of a double click comes with its own flag and must still count as a press.
  EXPECT_EQ(report({5, 5, console::leftButton, 0, console::doubleClick}), (MouseReport{Kind::press, 0, 6, 6}));
}

}  // namespace
}  // namespace qv

#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Bytes in chunks; between two chunks time passes, longer than any delay.
class ChunkSource : public ByteSource {
 public:
  explicit ChunkSource(const std::vector<std::string>& chunks) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // -1 marks a pause. The queue holds int, so byte FFh, stored as 255, stays distinct from it.
      if (i > 0) items_.push_back(-1);
      for (char c : chunks[i]) items_.push_back(static_cast<std::uint8_t>(c));
    }
  }
  std::optional<std::uint8_t> get(int) override {
    if (items_.empty()) return std::nullopt;
    int item = items_.front();
    items_.pop_front();
    // A pause is used up by the get that meets it, so the next get goes on with the following
    // chunk.
    if (item < 0) return std::nullopt;
    return static_cast<std::uint8_t>(item);
  }
  // The byte goes back to the front, so the next get returns it before any pause or later byte.
  void unget(std::uint8_t byte) override { items_.push_front(byte); }
  bool empty() const { return items_.empty(); }

 private:
  std::deque<int> items_;
};

// A configured decoder keeps its own source, so a caller that passes one passes that source too;
// otherwise the loop would watch the wrong queue.
std::vector<InputEvent> decodeAll(const std::vector<std::string>& chunks, KeyDecoder* configured = nullptr,
                                  ChunkSource* source = nullptr) {
  ChunkSource own(chunks);
  ChunkSource& src = source ? *source : own;
  KeyDecoder plain(src);
  KeyDecoder& decoder = configured ? *configured : plain;
  std::vector<InputEvent> events;
  int guard = 0;
  // next() may return nothing while bytes remain, as after a dropped sequence, so the source
  // decides the end. guard stops the loop if the decoder takes no bytes.
  while (!src.empty() && ++guard < 1000)
    if (auto e = decoder.next()) events.push_back(*e);
  return events;
}

// Keystrokes as the bytes Keyboard::readByte hands out.
std::string keyBytes(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    if (e.kind != InputEvent::Kind::key) {
      out += "<mouse>";
      continue;
    }
    if (e.extended) out.push_back('\0');
    out.push_back(static_cast<char>(e.code));
  }
  return out;
}

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct KeyCase {
  std::vector<std::string> input;
  std::string keys;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoBiosKeystrokes) {
  const KeyCase cases[] = {
      // Plain keys, Ctrl-letters, Enter, Tab, both Backspaces.
      {{"aZ1 "}, "aZ1 "},
      {{"\x01\x03\x1a"}, "\x01\x03\x1a"},
      {{"\r\t"}, "\r\t"},
      {{"\x7f\x08"}, "\x08\x08"},
      // Esc alone is decided after the delay; Esc then a key later is two keys.
      {{"\x1b"}, "\x1b"},
      {{"\x1b", "x"}, "\x1bx"},
      {{"\x1b\x1b", ""}, "\x1b\x1b"},
      // Function keys in their usual spellings.
      {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}, ext(59) + ext(60) + ext(61) + ext(62)},
      {{"\x1b[11~\x1b[15~\x1b[17~\x1b[21~"}, ext(59) + ext(63) + ext(64) + ext(68)},
      {{"\x1b[[A\x1b[[E"}, ext(59) + ext(63)},
      {{"\x1b[1;2P"}, ext(59)},
      // Cursor keys, normal and application mode, with modifiers let go.
      {{"\x1b[A\x1b[B\x1b[D\x1b[C"}, ext(72) + ext(80) + ext(75) + ext(77)},
      {{"\x1bOA\x1bOB\x1b[1;5C"}, ext(72) + ext(80) + ext(77)},
      // rxvt's own modified keys act as the plain key too: Shift- and
      // Ctrl-arrows, Ctrl-F1, Ctrl-PgDn, Ctrl-Home, Shift-Ins, Ctrl-Shift-Del.
      {{"\x1b[a\x1b[b\x1b[c\x1b[d"}, ext(72) + ext(80) + ext(77) + ext(75)},
      {{"\x1bOa\x1bOb\x1bOc\x1bOd"}, ext(72) + ext(80) + ext(77) + ext(75)},
      {{"\x1b[11^\x1b[6^\x1b[7^\x1b[2$\x1b[3@"}, ext(59) + ext(81) + ext(71) + ext(82) + ext(83)},
      {{"\x1b[5$x\x1b[8$"}, ext(73) + "x" + ext(79)},
      {{"\x1b[?1;2$yq\x1b[2a"}, "q"},
      // An Esc that comes with the next key's sequence (GNU screen holds a lone
      // Esc until then; macOS Terminal's Option as Meta) is Esc, then that key.
      {{"\x1b\x1b[20~"}, "\x1b" + ext(67)},
      {{"\x1b\x1bOP\x1b\x1b[D"}, "\x1b" + ext(59) + "\x1b" + ext(75)},
      {{"\x1b\x1b\x1b[A"}, "\x1b\x1b" + ext(72)},
      // Home, End, PgUp, PgDn, Ins, Del.
      {{"\x1b[H\x1b[F\x1bOH\x1bOF"}, ext(71) + ext(79) + ext(71) + ext(79)},
      {{"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}, ext(71) + ext(79) + ext(71) + ext(79)},
      {{"\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}, ext(73) + ext(81) + ext(82) + ext(83)},
      {{"\x1b[Z"}, ext(15)},
      // Alt-letters by scan code, either case; Alt-O and Alt-[ also when the
      // introducer stands alone.
      {{"\x1bo\x1b"
        "C\x1bq\x1bm\x1bZ"},
       ext(24) + ext(46) + ext(16) + ext(50) + ext(44)},
      {{"\x1bO", "x"}, ext(24) + "x"},
      {{"\x1b[", "x"}, ext(26) + "x"},
      // Unknown sequences vanish without a trace of text.
      {{"\x1b[99~x"}, "x"},
      {{"\x1b[24~z"}, "z"},
      {{"\x1b[?1;2cq"}, "q"},
      {{"\x1b[200~"}, ""},
      {{"\x1b[2A\x1b[1;5Xk"}, "k"},
      {{"\x1bOZ\x1b"
        "1\x1b-"},
       ""},
      {{"\x1b[1;", "A"}, "A"},
      {{"\x1b[1;\x1b[B"}, ext(80)},
      // Keypad in application mode.
      {{"\x1bOM\x1bOp\x1bOy"}, "\r09"},
      // UTF-8 with a code-page-437 glyph becomes that byte; the rest is dropped.
      {{"\xc3\xa9\xe2\x96\x91\xc2\xa0"}, "\x82\xb0\xff"},
      {{"\xe2\x82\xac\xf0\x9f\x98\x80x"}, "x"},
      {{"\xc3", "a\x80\xff"}, "a"},
      {{"\xe2\x96"
        "b"},
       "b"},
      {{std::string("\0y", 2)}, "y"},
  };
  for (const KeyCase& c : cases) {
    std::string shown;
    for (const std::string& chunk : c.input) shown += "[" + chunk + "]";
    EXPECT_EQ(keyBytes(decodeAll(c.input)), c.keys) << "input " << ::testing::PrintToString(shown);
  }
}

TEST(KeyDecoder, SequencesFromTheTerminalDescriptionWin) {
  ChunkSource source({"\x1b[25~\x1bOP\x1b[A"});
  KeyDecoder decoder(source);
  decoder.addSequence("\x1b[25~", 59);
  // \x1bOP is F1, 59, without this call, so 60 shows that the added sequence wins; \x1b[A was not
  // added and still gives 72.
  decoder.addSequence("\x1bOP", 60);  // this terminal's F2
  decoder.addSequence("x", 61);       // not a sequence: ignored
  EXPECT_EQ(keyBytes(decodeAll({}, &decoder, &source)), ext(59) + ext(60) + ext(72));
}

struct MouseCase {
  std::string input;
  std::vector<MouseReport> reports;
};

TEST(KeyDecoder, ReadsSgrAndX10MouseReports) {
  using K = MouseReport::Kind;
  auto x10 = [](int code, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
  };
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", {{K::press, 0, 10, 5}}},
      {"\x1b[<0;10;5m", {{K::release, 0, 10, 5}}},
      {"\x1b[<2;80;25M\x1b[<2;80;25m", {{K::press, 2, 80, 25}, {K::release, 2, 80, 25}}},
      {"\x1b[<35;11;6M\x1b[<32;12;6M", {{K::motion, -1, 11, 6}, {K::motion, 0, 12, 6}}},
      {"\x1b[<64;3;4M\x1b[<65;3;4M", {{K::wheelUp, -1, 3, 4}, {K::wheelDown, -1, 3, 4}}},
      {"\x1b[<66;3;4M\x1b[<0;0;4M\x1b[<0;1M", {}},
      {x10(0, 10, 5) + x10(3, 10, 5), {{K::press, 0, 10, 5}, {K::release, -1, 10, 5}}},
      {x10(2, 1, 1) + x10(35, 40, 13) + x10(65, 2, 2),
       {{K::press, 2, 1, 1}, {K::motion, -1, 40, 13}, {K::wheelDown, -1, 2, 2}}},
  };
  for (const MouseCase& c : cases) {
    std::vector<MouseReport> got;
    for (const InputEvent& e : decodeAll({c.input})) {
      ASSERT_EQ(e.kind, InputEvent::Kind::mouse) << ::testing::PrintToString(c.input);
      got.push_back(e.mouse);
    }
    EXPECT_EQ(got, c.reports) << ::testing::PrintToString(c.input);
  }
}

TEST(KeyDecoder, LetterScanCodesFollowTheKeyboardRows) {
  const std::string rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      EXPECT_EQ(letterScanCode(rows[r][i]), first[r] + static_cast<int>(i)) << rows[r][i];
      // A small letter is its capital + 32 in ASCII and shares its scan code.
      EXPECT_EQ(letterScanCode(static_cast<char>(rows[r][i] + 32)), first[r] + static_cast<int>(i));
    }
  // 0 means that the character is not a letter.
  EXPECT_EQ(letterScanCode('1'), 0);
}

}  // namespace
}  // namespace qv

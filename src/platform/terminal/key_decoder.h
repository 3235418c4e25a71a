#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qv {

// Where the decoder gets its bytes: `get` waits up to `milliseconds` (0: only
// what is already there); `unget` puts one byte back in front.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::optional<std::uint8_t> get(int milliseconds) = 0;
  virtual void unget(std::uint8_t byte) = 0;
};

// An xterm mouse report, SGR (1006) or X10 encoded.
struct MouseReport {
  enum class Kind : std::uint8_t { press, release, motion, wheelUp, wheelDown };
  Kind kind = Kind::motion;
  int button = -1;  // 0 left, 1 middle, 2 right; -1 for an X10 release (all buttons)
  int column = 1;   // cells, 1-based
  int row = 1;
  bool operator==(const MouseReport&) const = default;
};

// One decoded input: a BIOS keystroke or a mouse report.
struct InputEvent {
  enum class Kind : std::uint8_t { key, mouse };
  Kind kind = Kind::key;
  bool extended = false;  // the key is 0 and then `code`, its scan code
  std::uint8_t code = 0;
  MouseReport mouse;
  bool operator==(const InputEvent&) const = default;
};

// Turns the terminal's bytes into BIOS keystrokes: escape sequences of cursor
// and function keys, Alt-letters, UTF-8 characters with a code-page-437 glyph.
// Sequences it does not know are dropped, never typed as text.
class KeyDecoder {
 public:
  // escapeDelay: how long a lone Esc waits for a sequence to follow it;
  // sequenceDelay: how long a started sequence waits for its next byte.
  explicit KeyDecoder(ByteSource& source, int escapeDelay = 40, int sequenceDelay = 100)
      : source_(source), escapeDelay_(escapeDelay), sequenceDelay_(sequenceDelay) {}

  // A sequence the terminal's description names for an extended key.
  void addSequence(const std::string& bytes, std::uint8_t scanCode);

  // Decodes the next input if a byte is there; empty when none was, or when
  // what came was dropped.
  std::optional<InputEvent> next();

 private:
  std::optional<InputEvent> escape();
  std::optional<InputEvent> controlSequence(std::string& seen);
  std::optional<InputEvent> singleShift(std::string& seen);
  std::optional<InputEvent> x10Mouse();
  std::optional<InputEvent> sgrMouse();
  std::optional<InputEvent> utf8(std::uint8_t lead);

  ByteSource& source_;
  int escapeDelay_;
  int sequenceDelay_;
  std::map<std::string, std::uint8_t> known_;
};

// The scan code of a letter key (either case); 0 for anything else.
std::uint8_t letterScanCode(char letter);

}  // namespace qv

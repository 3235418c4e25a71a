#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mouse_tracker.h"

namespace qv {

// What a console reads from its terminal: `fill` appends the bytes that came,
// waiting up to `milliseconds` for the first (0: only what is there already).
class ByteFeed {
 public:
  virtual ~ByteFeed() = default;
  virtual void fill(std::deque<std::uint8_t>& bytes, int milliseconds) = 0;
};

// Where the terminal says its cursor is, answering "\e[6n": 1-based.
struct CursorReport {
  int row = 0;
  int column = 0;
  bool operator==(const CursorReport&) const = default;
};
// Takes the first cursor report out of what the terminal sent; the bytes
// around it are left as they came.
std::optional<CursorReport> takeCursorReport(std::string& bytes);

// The input pump: the terminal's bytes become BIOS keystrokes, waiting to be
// read one byte at a time, and mouse events.
class ConsoleInput {
 public:
  explicit ConsoleInput(ByteFeed& feed) : source_(feed) {}

  // A sequence the terminal's description names for an extended key.
  void addSequence(const std::string& bytes, std::uint8_t scanCode) { decoder_.addSequence(bytes, scanCode); }

  // Decodes what the terminal has sent so far.
  void pump();
  // Bytes read elsewhere that belong to the keyboard, kept for the next read.
  void keep(const std::string& bytes);

  bool keyWaiting() const { return !keys_.empty(); }
  std::uint8_t takeKey();
  // Empties the type-ahead.
  void flush() { keys_.clear(); }
  // Forgets everything, undecoded bytes included.
  void clear();

  MouseTracker& mouse() { return mouse_; }

 private:
  class Source : public ByteSource {
   public:
    explicit Source(ByteFeed& feed) : feed_(feed) {}
    std::optional<std::uint8_t> get(int milliseconds) override;
    void unget(std::uint8_t byte) override { bytes_.push_front(byte); }
    std::deque<std::uint8_t>& bytes() { return bytes_; }
    ByteFeed& feed() { return feed_; }

   private:
    ByteFeed& feed_;
    std::deque<std::uint8_t> bytes_;
  };

  Source source_;
  KeyDecoder decoder_{source_};
  std::deque<std::uint8_t> keys_;
  MouseTracker mouse_;
};

}  // namespace qv

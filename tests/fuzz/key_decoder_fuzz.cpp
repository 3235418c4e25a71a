// The key decoder: any bytes from the terminal.
#include <cstdint>
#include <deque>
#include <optional>

#include "fuzz/fuzz_support.h"
#if __has_include("platform/terminal/key_decoder.h")
#include "platform/terminal/key_decoder.h"
#else
#include "platform/terminal/key_decoder.h"
#endif

namespace {

// Feeds the input to the decoder from memory. The source also tells how many bytes remain, which
// lets the loop check after each decoded event that the decoder has moved on.
class Bytes : public qv::ByteSource {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  // An empty queue answers nullopt at once, whatever the argument, so a sequence cut off by the
  // input's end never waits.
  std::optional<std::uint8_t> get(int) override {
    if (bytes_.empty()) return std::nullopt;
    std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
  }
  // Goes to the front, so the next get returns it first; several bytes must come back last one
  // first to keep their order.
  void unget(std::uint8_t byte) override { bytes_.push_front(byte); }
  std::size_t left() const { return bytes_.size(); }

 private:
  std::deque<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes source(data, size);
  qv::KeyDecoder decoder(source);
  // Sequences as terminfo names them for some terminals.
  decoder.addSequence("\x1bOP", 59);
  decoder.addSequence("\x1b[11~", 59);
  decoder.addSequence("\x1b[A", 72);
  decoder.addSequence("\x1b[[A", 59);
  decoder.addSequence("\x1b[2~", 82);
  // Each call takes at least one byte while there are any.
  while (source.left() > 0) {
    const std::size_t before = source.left();
    std::optional<qv::InputEvent> event = decoder.next();
    // Bytes put back count as left: a call that takes 3 and returns 3 is a finding, and would
    // otherwise loop forever.
    if (source.left() >= before) qv::fuzz::found();
    if (event && event->kind == qv::InputEvent::Kind::mouse && (event->mouse.column < 1 || event->mouse.row < 1))
      qv::fuzz::found();
  }
  return 0;
}

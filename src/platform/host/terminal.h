#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/terminal/colour_map.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mouse_pointer.h"
#include "platform/host/signal_pipe.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video_bios.h"
#include "platform/video_memory.h"

namespace qv {

// The real terminal (/dev/tty through ncursesw) in place of video memory, the
// adapter, keyboard, mouse and speaker. Video memory is the truth; the terminal
// is shown what changed whenever the system waits. It is brought up only when
// something is first drawn or read, so a run that only writes a batch never
// touches the screen. Terminating signals and a closed terminal end the run by
// throwing RunEnded{128 + signal} after the terminal is restored.
class Terminal : public VideoMemory, public VideoBios, public Keyboard, public Mouse, public Speaker {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // VideoMemory
  std::uint8_t* bytes() override { return cells_.data(); }
  void setCursor(int column, int row) override;
  void cursor(int& column, int& row) const override;

  // VideoBios: a VGA in mode 3, or an MDA in mode 7 with QV_VIDEO=mono.
  std::uint8_t videoMode() override { return mode_; }
  void setVideoMode(std::uint8_t mode) override;
  bool videoStateSizeAnswered() override { return !monochrome_; }
  bool displayCombinationAnswered() override { return !monochrome_; }
  EgaInformation egaInformation() override;
  void setPaletteRegister(std::uint8_t index, std::uint8_t value) override;

  // Keyboard
  bool keyWaiting() override;
  std::uint8_t readByte() override;
  void flush() override;
  // Sleeps on the terminal until a key comes or the time is up.
  bool waitForKey(std::uint32_t milliseconds, Clock& clock) override;

  // Mouse
  bool reset() override;
  MouseState state() override;
  void setPosition(std::uint16_t x, std::uint16_t y) override;

  // Speaker: tones of 50 ms or more ring the bell; either way the time passes.
  void tone(std::uint32_t hertz, std::uint32_t milliseconds) override;
  void silence(std::uint32_t milliseconds) override;

  // Shows what changed in video memory.
  void present();
  // Clock::pause: shows changes, then waits, still noticing signals.
  void pause(std::uint32_t milliseconds);
  // Hands the terminal to another program and takes it back, repainting.
  void suspend();
  void resume();
  // After a program: the terminal is taken back at the next draw or read, so
  // that holdOutput can first keep the program's output in view.
  void resumeLater() { resumeLater_ = true; }
  // Writes the prompt below what the program left and waits for a key, which
  // stays for the next read; then takes the terminal back.
  void holdOutput(const std::string& prompt);
  // Restores the terminal as it was found; safe to call more than once.
  void shutdown();

 private:
  struct Tty;
  class TtySource : public ByteSource {
   public:
    explicit TtySource(Terminal& owner) : owner_(owner) {}
    std::optional<std::uint8_t> get(int milliseconds) override;
    void unget(std::uint8_t byte) override { buffer_.push_front(byte); }
    void pushBack(std::uint8_t byte) { buffer_.push_back(byte); }
    bool empty() const { return buffer_.empty(); }
    void clear() { buffer_.clear(); }
    // Reads what the terminal has sent, waiting up to `milliseconds` (-1: until something comes).
    void fill(int milliseconds);

   private:
    Terminal& owner_;
    std::deque<std::uint8_t> buffer_;
  };

  enum class Phase { dormant, up, suspended, unavailable, finished };

  bool bringUp();
  bool ensureUp();
  void paint();
  void showNotice();
  void querySize();
  void handleSignals();
  void pump();
  void endRun(int signal);
  void send(const std::string& bytes);
  void sleepWatching(std::uint32_t milliseconds);
  std::string mouseReporting(bool on) const;

  std::array<std::uint8_t, videoBytes> cells_{};
  Frame blank_{};
  Frame presented_{};
  unsigned presentedGeneration_ = 0;
  int presentedColumn_ = 0, presentedRow_ = 0;
  int cursorColumn_ = 1, cursorRow_ = 1;
  bool monochrome_ = false;
  std::uint8_t mode_ = 3;
  ColourMap colours_;

  Phase phase_ = Phase::dormant;
  std::unique_ptr<Tty> tty_;
  std::unique_ptr<TerminalControls> controls_;
  std::unique_ptr<FrameWriter> writer_;
  SignalPipe signals_;
  int width_ = screenColumns, height_ = screenRows;
  bool noticeShown_ = false;
  bool closed_ = false;
  bool resumeLater_ = false;

  TtySource source_{*this};
  KeyDecoder decoder_{source_};
  std::deque<std::uint8_t> keys_;
  int emptyPolls_ = 0;

  MousePointer pointer_;
  bool mouseWanted_ = false;
  bool mouseCapable_ = false;
  bool mouseChecked_ = false;
};

}  // namespace qv

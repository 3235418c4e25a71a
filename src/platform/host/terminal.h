#pragma once
#include <array>
#include <cstdint>
#include <deque>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video_bios.h"
#include "platform/video_memory.h"

namespace qv {

// The real terminal in place of video memory, the adapter, keyboard, mouse and
// speaker. It is brought up only when something is first drawn or read, so a
// run that only writes a batch never touches the screen.
class Terminal : public VideoMemory, public VideoBios, public Keyboard, public Mouse, public Speaker {
 public:
  Terminal();
  ~Terminal() override;

  // VideoMemory
  std::uint8_t* bytes() override;
  void setCursor(int column, int row) override;
  void cursor(int& column, int& row) const override;

  // VideoBios
  std::uint8_t videoMode() override;
  void setVideoMode(std::uint8_t mode) override;
  bool videoStateSizeAnswered() override;
  bool displayCombinationAnswered() override;
  EgaInformation egaInformation() override;
  void setPaletteRegister(std::uint8_t index, std::uint8_t value) override;

  // Keyboard
  bool keyWaiting() override;
  std::uint8_t readByte() override;
  void flush() override;

  // Mouse
  bool reset() override;
  MouseState state() override;
  void setPosition(std::uint16_t x, std::uint16_t y) override;

  // Speaker
  void tone(std::uint32_t hertz, std::uint32_t milliseconds) override;
  void silence(std::uint32_t milliseconds) override;

  // Shows what changed in video memory; called whenever the system waits.
  void present();
  // Waits up to `milliseconds` for input, showing changes first.
  void waitForInput(std::uint32_t milliseconds);
  // Hands the terminal to another program and takes it back, repainting.
  void suspend();
  void resume();
  // Restores the terminal as it was found; safe to call more than once.
  void shutdown();

 private:
  std::array<std::uint8_t, videoBytes> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  std::uint8_t mode_ = 3;
  std::deque<std::uint8_t> pending_;
};

}  // namespace qv

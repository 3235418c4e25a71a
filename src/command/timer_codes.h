#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/code_family_unit.h"
#include "command/timer_screen.h"

namespace qv {

class Clock;
class KeyboardInput;
class SettingsTables;

// The time and date a [T] line waits for.
struct CommandTimer {
  std::int16_t hours = 0;
  std::int16_t minutes = 0;
  std::int16_t seconds = 0;
  std::int16_t year = 0;  // two digits
  std::int16_t month = 0;
  std::int16_t day = 0;
};

// The keys that end a timer's wait, in order: the six key codes of a [B]
// line, each matched exactly, or Escape, the cancel word of the settings and
// Escape again, whose letters match in either case.
class CancelSequence {
 public:
  static CancelSequence keyCodes(const std::array<std::uint8_t, 6>& codes);
  static CancelSequence cancelWord(std::string_view word);

  std::size_t size() const { return keys_.size(); }
  // Whether the keys typed end with the whole sequence: whatever came before,
  // a wrong key or an attempt broken off, does not count.
  bool typedAtTheEnd(std::string_view keysTyped) const;

 private:
  bool matches(std::size_t position, char key) const;

  std::string keys_;
  bool eitherCase_ = false;
};

// [T] holds the rest of the command string until a time and date, on the
// timer screen, unless the cancel sequence is typed; [B] names the keys of that
// sequence for the rest of the command string. Whether a wait is on is asked
// by the clock services, so that the blanker stays away from the timer screen.
class TimerCodes : public CodeFamilyUnit {
 public:
  // What a settings file without a cancel word has instead.
  inline static const std::string defaultCancelWord = "STOP";

  TimerCodes(Windows& windows, VideoKit& video, const SettingsTables& settings, KeyboardInput& input, Clock& clock)
      : screen_(windows, video), settings_(settings), input_(input), clock_(clock) {}

  bool armed() const override { return timerSet_; }
  // Every translation starts with no wait on and the settings' cancel sequence.
  void startTranslation() override;

  LineFlow processLine(char code, const std::string& line, TranslationState& translation) override;

 private:
  void readTimer(const std::string& line);
  void readCancelKeys(const std::string& line);
  // Waits until both the date and the time of day have been reached; true
  // when the cancel sequence ended the wait instead.
  bool runCommandTimer();
  CancelSequence cancelSequence() const;
  std::string startText() const;

  TimerScreen screen_;
  const SettingsTables& settings_;
  KeyboardInput& input_;
  Clock& clock_;
  CommandTimer timer_;
  bool timerSet_ = false;
  std::array<std::uint8_t, 6> cancelKeys_{};
  bool cancelKeysSet_ = false;
};

}  // namespace qv

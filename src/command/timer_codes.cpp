#include "command/timer_codes.h"

#include "platform/clock.h"
#include "platform/key_codes.h"
#include "screen/keyboard_input.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// The two characters of a time or date text from a 1-based position.
std::int16_t twoDigitField(const std::string& text, std::size_t position) {
  return strToInt(head(tail(text, position), 2));
}

std::string twoDigits(long value) { return padLeft(intToStr(value), '0', 2); }

}  // namespace

CancelSequence CancelSequence::keyCodes(const std::array<std::uint8_t, 6>& codes) {
  CancelSequence sequence;
  sequence.keys_.assign(codes.begin(), codes.end());
  return sequence;
}

CancelSequence CancelSequence::cancelWord(std::string_view word) {
  CancelSequence sequence;
  const char escape = static_cast<char>(key::esc);
  sequence.keys_ = escape + std::string(word) + escape;
  sequence.eitherCase_ = true;
  return sequence;
}

bool CancelSequence::matches(std::size_t position, char key) const {
  if (position >= keys_.size()) return false;
  const char expected = keys_[position];
  return eitherCase_ ? upperCase(key) == upperCase(expected) : key == expected;
}

bool CancelSequence::typedAtTheEnd(std::string_view keysTyped) const {
  if (keysTyped.size() < keys_.size()) return false;
  const std::string_view last = keysTyped.substr(keysTyped.size() - keys_.size());
  for (std::size_t i = 0; i < last.size(); ++i)
    if (!matches(i, last[i])) return false;
  return true;
}

void TimerCodes::startTranslation() {
  timer_ = {};
  timerSet_ = false;
  cancelKeysSet_ = false;
}

LineFlow TimerCodes::processLine(char code, const std::string& line, TranslationState& translation) {
  if (code == 'B') {
    readCancelKeys(line);
    return LineFlow::next;
  }
  readTimer(line);
  translation.translationCancelled = runCommandTimer();
  // A later [T] waits afresh.
  timer_ = {};
  timerSet_ = false;
  return LineFlow::next;
}

void TimerCodes::readTimer(const std::string& line) {
  const DosDate today = clock_.date();
  const std::string rest = tail(line, 5);
  const std::string time = head(rest, 8);
  // Without a date the timer waits for today; the character between the two is not looked at.
  const std::string date =
      rest.size() > 8 ? head(tail(rest, 10), 8)
                      : twoDigits(today.month) + ":" + twoDigits(today.day) + ":" + twoDigits(today.year % 100);
  timer_ = {};
  timer_.hours = twoDigitField(time, 1);
  timer_.minutes = twoDigitField(time, 4);
  timer_.seconds = twoDigitField(time, 7);
  timer_.month = twoDigitField(date, 1);
  timer_.day = twoDigitField(date, 4);
  timer_.year = twoDigitField(date, 7);
  timerSet_ = true;
}

void TimerCodes::readCancelKeys(const std::string& line) {
  const std::string rest = tail(line, 5);
  for (std::size_t i = 0; i < cancelKeys_.size(); ++i)
    cancelKeys_[i] = static_cast<std::uint8_t>(strToInt(head(tail(rest, 2 + 4 * i), 3)) & 0xFF);
  cancelKeysSet_ = true;
}

CancelSequence TimerCodes::cancelSequence() const {
  if (cancelKeysSet_) return CancelSequence::keyCodes(cancelKeys_);
  const std::string word = trim(settings_.string(setting::timerCancelWord), ' ');
  return CancelSequence::cancelWord(word.empty() ? defaultCancelWord : word);
}

std::string TimerCodes::startText() const {
  return "Start: " + twoDigits(timer_.hours) + ":" + twoDigits(timer_.minutes) + ":" + twoDigits(timer_.seconds) + " " +
         twoDigits(timer_.month) + "/" + twoDigits(timer_.day) + "/" + twoDigits(timer_.year);
}

bool TimerCodes::runCommandTimer() {
  // Dates compare as yymmdd, times as seconds of the day.
  const std::int32_t targetTime = timer_.hours * 3600 + timer_.minutes * 60 + timer_.seconds;
  const std::int32_t targetDate = timer_.year * 10000 + timer_.month * 100 + timer_.day;
  const CancelSequence sequence = cancelSequence();
  screen_.open(startText());

  bool cancelled = false;
  std::string lastKeys;  // the last keys typed, as many as the sequence has
  for (;;) {
    const DosDate date = clock_.date();
    const DosTime time = clock_.time();
    const std::int32_t today = (date.year % 100) * 10000 + date.month * 100 + date.day;
    const std::int32_t now = time.hour * 3600 + time.minute * 60 + time.second;
    // Both at once: a date passed with a time of day still to come waits for that time.
    if (today >= targetDate && now >= targetTime) break;
    if (!input_.keyWaiting()) {
      // Asleep until the next second, unless a key comes first. A sequence
      // half typed waits too, so a stray Escape cannot hold the timer back.
      input_.waitForKey(Deadline::in(static_cast<std::uint32_t>(1000 - time.hundredths * 10)));
      continue;
    }
    lastKeys += static_cast<char>(input_.readKey());
    if (lastKeys.size() > sequence.size()) lastKeys.erase(0, 1);
    if (sequence.typedAtTheEnd(lastKeys)) {
      cancelled = true;
      break;
    }
  }

  screen_.close();
  return cancelled;
}

}  // namespace qv

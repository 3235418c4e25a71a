#include "command/settings_codes.h"

#include <algorithm>

#include "command/prompt_window.h"
#include "platform/video_bios.h"
#include "screen/messages.h"
#include "screen/screen_kit.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// What [V] N lets the blanker's two settings be.
constexpr std::int16_t blankerDelayMost = 60;
constexpr std::int16_t blankerPauseMost = 30;
constexpr int paletteRegisters = 16;

// The entry number at positions 7 and 8 of the line.
int entryNumber(const std::string& line) { return strToInt(head(tail(line, 7), 2)); }

// The variable named by the digit at `position`; where no digit stands, the
// always empty variable 0.
int variableNumber(const std::string& line, std::size_t position) {
  const char c = charAt(line, position);
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::int16_t variableValue(const std::string& line, std::size_t position, const TranslationState& translation) {
  return strToInt(translation.variables.variable(variableNumber(line, position)));
}

bool inEntries(int n) { return n >= 1 && n <= SettingsTables::entryCount; }

bool namesProgram(int stringSetting) {
  return std::find(std::begin(setting::programStrings), std::end(setting::programStrings), stringSetting) !=
         std::end(setting::programStrings);
}

}  // namespace

LineFlow SettingsCodes::processLine(char, const std::string& line, TranslationState& translation) {
  translation.batchHasContent = false;
  const char subCode = upperCase(charAt(line, 5));
  Change change = Change::made;
  Made made;
  switch (subCode) {
    case 'T': change = toggleSwitch(line, made); break;
    case 'N': change = setNumeric(line, translation, made); break;
    case 'C': change = setColour(line, translation, made); break;
    case 'P': change = setPalette(line, translation, made); break;
    case 'S': change = setString(line, translation, made); break;
    default: break;  // no change, but the file is written as after every [V] line
  }
  // A number beyond the tables changes nothing, and the file stays as it is.
  if (change == Change::ignored) return LineFlow::next;

  // The tables keep the change even when the file cannot take it: this run
  // goes by it, so it is recorded either way.
  const bool saved = kit_.writeInitializationFile() == dos::ok;
  if (!made.setting.empty()) {
    std::vector<AuditField> fields{{"setting", made.setting}, {"old-value", made.oldValue}, {"value", made.newValue}};
    if (!saved) fields.push_back({"saved", "no"});
    audit_.record(AuditEvent::settingChanged, std::move(fields));
  }
  if (!saved) messages_.showMessage(message::writeError);
  if (subCode == 'C') {
    promptWindow_.close();
    if (repaintScreen_) repaintScreen_();
  }
  return LineFlow::next;
}

SettingsCodes::Change SettingsCodes::toggleSwitch(const std::string& line, Made& made) {
  const int n = strToInt(trimLeft(head(tail(line, 7), 2), '0'));
  if (!inEntries(n)) return Change::ignored;
  SettingsTables& settings = kit_.settings();
  const bool was = settings.switchOn(n);
  settings.setSwitch(n, !was);
  made = {"switch-" + intToStr(n), was ? "1" : "0", was ? "0" : "1"};
  return Change::made;
}

SettingsCodes::Change SettingsCodes::setNumeric(const std::string& line, const TranslationState& translation,
                                                Made& made) {
  const int k = entryNumber(line);
  if (!inEntries(k)) return Change::ignored;
  std::int16_t v = variableValue(line, 11, translation);
  if (k == setting::blankerDelay || k == setting::blankerPause) {
    const std::int16_t most = k == setting::blankerDelay ? blankerDelayMost : blankerPauseMost;
    v = std::clamp<std::int16_t>(v, 1, most);
  }
  made = {"numeric-" + intToStr(k), intToStr(kit_.settings().numeric(k)), {}};
  kit_.settings().setNumeric(k, v);
  made.newValue = intToStr(kit_.settings().numeric(k));
  return Change::made;
}

SettingsCodes::Change SettingsCodes::setColour(const std::string& line, const TranslationState& translation,
                                               Made& made) {
  // Each of the three numbers is two digits, or "%" and the digit of a variable.
  auto number = [&](std::size_t position) {
    return charAt(line, position) == '%' ? variableValue(line, position + 1, translation)
                                         : strToInt(head(tail(line, position), 2));
  };
  const int set = number(7);
  if (set < 1 || set > SettingsTables::colourSetCount) return Change::ignored;
  const int byteNumber = number(10);
  const int value = number(13);
  // A byte number outside the set changes nothing; the file is written all the same.
  if (byteNumber >= 1 && byteNumber <= ColourSet::size) {
    std::uint8_t& byte = kit_.settings().colourSet(set).byte(byteNumber - 1);
    made = {"colour-" + intToStr(set) + "." + intToStr(byteNumber), intToStr(byte), intToStr(value & 0xFF)};
    byte = static_cast<std::uint8_t>(value & 0xFF);
  }
  return Change::made;
}

SettingsCodes::Change SettingsCodes::setPalette(const std::string& line, const TranslationState& translation,
                                                Made& made) {
  const int k = entryNumber(line);
  if (k < 0 || k >= paletteRegisters) return Change::ignored;
  const auto value = static_cast<std::uint8_t>(variableValue(line, 11, translation) & 0xFF);
  std::uint8_t& entry = kit_.settings().paletteRow(1)[static_cast<std::size_t>(k)];
  made = {"palette-" + intToStr(k), intToStr(entry), intToStr(value)};
  entry = value;
  bios_.setPaletteRegister(static_cast<std::uint8_t>(k), value);
  return Change::made;
}

SettingsCodes::Change SettingsCodes::setString(const std::string& line, const TranslationState& translation,
                                               Made& made) {
  const int k = entryNumber(line);
  if (!inEntries(k)) return Change::ignored;
  const int v = variableNumber(line, 11);
  // What a user typed never names the program the system runs.
  if (translation.variables.typed(v) && namesProgram(k)) {
    messages_.showMessage(message::notAuthorized);
    return Change::ignored;
  }
  made = {"string-" + intToStr(k), kit_.settings().string(k), {}};
  kit_.settings().setString(k, translation.variables.variable(v));
  made.newValue = kit_.settings().string(k);
  return Change::made;
}

}  // namespace qv

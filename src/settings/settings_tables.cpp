/*
 * Guards access to the tables by number: a number inside a table reaches its entry, and another
 * one reads as an empty value or has its write dropped. Callers can therefore pass a number on
 * without checking it first.
 */
#include "settings/settings_tables.h"

#include <algorithm>

namespace qv {

namespace {
constexpr ColourSet noColourSet{};
constexpr SettingsTables::PaletteRow noPaletteRow{};
}  // namespace

ColourSet& SettingsTables::colourSet(int n) {
  if (n >= 1 && n <= colourSetCount) return colourSets_[n - 1];
  // Cleared on each such call, so what was written through an earlier out-of-range reference does
  // not show up as a colour.
  scratchColourSet_ = {};
  return scratchColourSet_;
}

const ColourSet& SettingsTables::colourSet(int n) const {
  return n >= 1 && n <= colourSetCount ? colourSets_[n - 1] : noColourSet;
}

SettingsTables::PaletteRow& SettingsTables::paletteRow(int row) {
  if (row == 0 || row == 1) return palette_[row];
  scratchPalette_ = {};
  return scratchPalette_;
}

const SettingsTables::PaletteRow& SettingsTables::paletteRow(int row) const {
  return row == 0 || row == 1 ? palette_[row] : noPaletteRow;
}

bool SettingsTables::switchOn(int n) const { return inEntries(n) && switches_[n - 1]; }

void SettingsTables::setSwitch(int n, bool on) {
  if (inEntries(n)) switches_[n - 1] = on;
}

std::int16_t SettingsTables::numeric(int n) const { return inEntries(n) ? numerics_[n - 1] : std::int16_t{0}; }

void SettingsTables::setNumeric(int n, std::int16_t value) {
  if (inEntries(n)) numerics_[n - 1] = std::clamp(value, numericMin, numericMax);
}

const std::string& SettingsTables::string(int n) const { return inEntries(n) ? strings_[n - 1] : emptyString_; }

void SettingsTables::setString(int n, std::string_view text) {
  if (!inEntries(n)) return;
  std::string value(text.substr(0, std::min(text.size(), stringLimit)));
  // One blank for one character keeps the length within the limit set by the cut above.
  for (char& c : value)
    if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
  strings_[n - 1] = std::move(value);
}

}  // namespace qv

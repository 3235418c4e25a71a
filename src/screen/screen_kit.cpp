/*
 * Builds the parts of the kit around one settings table and starts them in a fixed order.
 * settingsAsRead_ holds the settings as last read from the file; comparing it with settings_ shows
 * what this run has changed, which both currentString and the write-back rely on.
 */
#include "screen/screen_kit.h"

#include "screen/system_helpers.h"
#include "screen/window_file.h"

namespace qv {

ScreenKit::ScreenKit(VideoMemory& memory, VideoBios& bios, Disk& disk, Clock& clock, std::uint32_t memoryCapacity)
    : disk_(disk),
      clock_(clock),
      video_(memory, bios),
      memory_(memoryCapacity),
      windows_(video_, settings_, memory_, clock),
      mainScreen_(video_, windows_, settings_) {}

void ScreenKit::initScreenKit(const std::string& windowFileName, StartSteps* steps) {
  // The tables, the empty save slots and the frame styles exist with the kit;
  // the palette rows start at 0 until the settings file fills them.
  video_.detectAdapter();
  // Mode 7 is the monochrome text mode. The mode is known only after detectAdapter.
  settings_.setFileName(video_.videoMode() == 7 ? monochromeSettingsFile : colourSettingsFile);
  settings_.paletteRow(0) = {};
  settings_.paletteRow(1) = {};

  readInitializationFile(settings_.fileName(), settings_, disk_, *this);
  // Must follow the read and precede any change by this run, or that change would pass for the
  // file's own value.
  settingsAsRead_ = settings_;
  video_.screenLimits() = ScreenLimits{};
  if (steps) steps->buildCalendarNames();
  readWindowFile(windowFileName, windows_, disk_, video_, clock_);
  applyPalette(settings_.activePaletteRow());
  mousePresent_ = steps ? steps->resetMouse() : false;
}

const std::string& ScreenKit::currentString(int n) {
  // Equal entries mean this run has not changed the string, so the file's value may replace it.
  // Both copies are updated to keep them equal.
  if (settings_.string(n) == settingsAsRead_.string(n)) {
    if (std::optional<std::string> now = readStringSetting(settings_.fileName(), n, disk_)) {
      settings_.setString(n, *now);
      settingsAsRead_.setString(n, *now);
    }
  }
  return settings_.string(n);
}

void ScreenKit::applyPalette(int row) { video_.applyPalette(settings_.paletteRow(row)); }

DosError ScreenKit::writeInitializationFile() {
  return qv::writeInitializationFile(settings_.fileName(), settings_, settingsAsRead_, disk_);
}

void ScreenKit::flashNotice(std::string_view text) {
  constexpr std::uint8_t whiteOnRed = 0x4F;
  video_.writeAt(3, 25, whiteOnRed, text);
  clock_.pause(30);
  // Blanks of the same length remove the text; the red strip stays until something else is written
  // there.
  video_.writeAt(3, 25, whiteOnRed, std::string(text.size(), ' '));
}

void ScreenKit::halt(std::string_view text) { haltWithMessage(video_, clock_, text, 2500); }

}  // namespace qv

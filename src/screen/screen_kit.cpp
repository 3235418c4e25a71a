#include "screen/screen_kit.h"

#include "screen/window_file.h"
#include "settings/initialization_file.h"

namespace qv {

ScreenKit::ScreenKit(VideoMemory& memory, VideoBios& bios, Disk& disk, Clock& clock, std::uint32_t memoryCapacity)
    : disk_(disk),
      clock_(clock),
      video_(memory, bios),
      memory_(memoryCapacity),
      windows_(video_, settings_, memory_, clock),
      mainScreen_(video_, windows_, settings_) {}

void ScreenKit::initScreenKit(const std::string& windowFileName, const StartHooks& hooks) {
  // The tables, the empty save slots and the frame styles exist with the kit;
  // the palette rows start at 0 until the settings file fills them.
  video_.detectAdapter();
  settings_.setFileName(video_.videoMode() == 7 ? monochromeSettingsFile : colourSettingsFile);
  settings_.paletteRow(0) = {};
  settings_.paletteRow(1) = {};

  ReadInitializationFile(settings_.fileName(), settings_, disk_, video_, clock_);
  video_.screenLimits() = ScreenLimits{};
  if (hooks.buildCalendarNames) hooks.buildCalendarNames();
  readWindowFile(windowFileName, windows_, disk_, video_, clock_);
  applyPalette(settings_.activePaletteRow());
  mousePresent_ = hooks.resetMouse ? hooks.resetMouse() : false;
}

void ScreenKit::applyPalette(int row) { video_.applyPalette(settings_.paletteRow(row)); }

DosError ScreenKit::writeInitializationFile() { return WriteInitializationFile(settings_.fileName(), settings_, disk_); }

}  // namespace qv

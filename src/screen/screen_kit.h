#pragma once
#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "screen/main_screen.h"
#include "screen/memory_budget.h"
#include "screen/video_kit.h"
#include "screen/windows.h"
#include "settings/initialization_file.h"
#include "settings/settings_tables.h"

namespace qv {

// The screen and window kit: the settings tables, video output, the sixteen
// windows, the memory their save buffers draw from and the main screen. It
// draws what reading the settings file shows.
class ScreenKit : public SettingsFileScreen {
 public:
  inline static const std::string monochromeSettingsFile = "QVM.INI";
  inline static const std::string colourSettingsFile = "QVC.INI";
  inline static const std::string defaultWindowFile = "QV.IDF";

  // The steps of the kit's start-up that belong to the layers above it.
  class StartSteps {
   public:
    virtual ~StartSteps() = default;
    virtual void buildCalendarNames() = 0;
    // Resets the mouse driver; true when a mouse is present.
    virtual bool resetMouse() = 0;
  };

  ScreenKit(VideoMemory& memory, VideoBios& bios, Disk& disk, Clock& clock,
            std::uint32_t memoryCapacity = MemoryBudget::defaultCapacity);
  explicit ScreenKit(const Machine& machine, std::uint32_t memoryCapacity = MemoryBudget::defaultCapacity)
      : ScreenKit(machine.video, machine.videoBios, machine.disk, machine.clock, memoryCapacity) {}
  ScreenKit(const ScreenKit&) = delete;
  ScreenKit& operator=(const ScreenKit&) = delete;

  // Detects the adapter, picks and reads the settings file, reads the window
  // definition file and programs the palette, with the `steps` of the layers
  // above in their places. A missing or corrupt file ends the run there (RunEnded).
  void initScreenKit(const std::string& windowFileName = defaultWindowFile, StartSteps* steps = nullptr);

  SettingsTables& settings() { return settings_; }
  const SettingsTables& settings() const { return settings_; }
  VideoKit& video() { return video_; }
  Windows& windows() { return windows_; }
  MemoryBudget& memory() { return memory_; }
  MainScreen& mainScreen() { return mainScreen_; }
  bool mousePresent() const { return mousePresent_; }

  // String setting n as the settings file holds it now, so that a change by
  // another session or by hand counts at once; a change of this run that is
  // not yet in the file stays, and so does the entry when the file cannot be read.
  const std::string& currentString(int n);
  // Palette registers 0 to 15 from palette row 0 or 1.
  void applyPalette(int row);
  // Writes the tables back to the settings file in use, keeping what another
  // session changed in it since this run read it.
  DosError writeInitializationFile();

  // SettingsFileScreen
  void flashNotice(std::string_view text) override;
  [[noreturn]] void halt(std::string_view text) override;

 private:
  Disk& disk_;
  Clock& clock_;
  SettingsTables settings_;
  SettingsTables settingsAsRead_;
  VideoKit video_;
  MemoryBudget memory_;
  Windows windows_;
  MainScreen mainScreen_;
  bool mousePresent_ = false;
};

}  // namespace qv

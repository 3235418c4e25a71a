#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "screen/memory_budget.h"
#include "screen/video_kit.h"
#include "settings/settings_tables.h"

namespace qv {

// Geometry and colour set of one numbered window. `right` and `bottom` include
// the shadow column and row; they may be one beyond the screen (81, 26).
struct WindowDef {
  std::uint8_t colourSet = 0;
  std::uint8_t left = 0;
  std::uint8_t top = 0;
  std::uint8_t right = 0;
  std::uint8_t bottom = 0;
  bool operator==(const WindowDef&) const = default;
};
static_assert(sizeof(WindowDef) == 5);

// The eleven characters of a frame style.
struct FrameStyle {
  char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, leftT, rightT, topT, bottomT, cross;
};

// Styles 0 (blanks) to 4; any other number gives style 0.
const FrameStyle& frameStyle(std::uint8_t style);

// Codes of the window error box.
namespace windowerror {
inline constexpr std::uint8_t outOfLimits = 1;
inline constexpr std::uint8_t outOfMemory = 2;
inline constexpr std::uint8_t notDefined = 4;
}  // namespace windowerror

// The sixteen numbered windows: their definitions, a backup of them, and one
// save slot each holding the screen under an open window.
class Windows {
 public:
  static constexpr int count = 16;

  Windows(VideoKit& video, const SettingsTables& settings, MemoryBudget& memory, Clock& clock)
      : video_(video), settings_(settings), memory_(memory), clock_(clock) {}
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  // Numbers outside 1 to 16 are ignored by every operation that changes a table.
  void defineWindow(int n, std::uint8_t colourSet, std::uint8_t left, std::uint8_t top, std::uint8_t right,
                    std::uint8_t bottom);
  void backupWindowDef(int n);
  void restoreWindowDef(int n);
  // All-zero outside 1 to 16.
  const WindowDef& windowDef(int n) const;
  const WindowDef& windowDefBackup(int n) const;
  // The colour set that window n's definition names (all zero when it names none).
  const ColourSet& colourSetOfWindow(int n) const;

  // Saves the screen under window n into its slot; false when the error box was shown.
  bool saveUnder(int n);
  void openWindow(int n);
  void closeWindow(int n);
  bool isOpen(int n) const;
  void drawDivider(int n);
  void paintDesktop(int n);
  void showFreeMemory();
  void showWindowError(std::uint8_t code);

  // The whole screen set aside, apart from the slots, which stay free meanwhile
  // (the blanker takes window 1's while a key is awaited), and apart from the
  // budget: a program run at once keeps it while the system waits.
  void setScreenAside();
  void putScreenBack();

 private:
  struct SaveSlot {
    MemoryBudget::Block buffer;
    int left = 0, top = 0, right = 0, bottom = 0;  // the rectangle that was saved
  };
  static bool valid(int n) { return n >= 1 && n <= count; }
  bool saveUnder(int n, bool errorBoxAllowed);
  void openWindow(int n, bool errorBoxAllowed);

  VideoKit& video_;
  const SettingsTables& settings_;
  MemoryBudget& memory_;
  Clock& clock_;
  std::array<WindowDef, count> defs_{};
  std::array<WindowDef, count> backup_{};
  std::array<SaveSlot, count> slots_{};
  std::vector<std::uint8_t> aside_;
};

}  // namespace qv

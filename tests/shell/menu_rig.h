#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/window_numbers.h"
#include "shell/subsystems.h"
#include "support/menu_fixture.h"
#include "support/scripted_base.h"
#include "support/supplied_files.h"
#include "text/text_helpers.h"

namespace qv::testing {

// The subsystems as the system builds them, on the scripted machine with the
// supplied settings and window files. Menu data files are written by each test
// before `load`.
struct MenuRig : ScriptedBase, Subsystems {
  // The messages shown, read off the screen while each one waits.
  std::vector<std::string> shownMessages;

  MenuRig() : Subsystems(m.machine(), help.viewer()) { setUp(); }
  // F1 opens the help viewer on the supplied help file instead of the recorder.
  struct WithHelpViewer {};
  explicit MenuRig(WithHelpViewer) : Subsystems(m.machine()) {
    setUp();
    state.helpFileName = "QV.HLP";
  }

  void setUp() {
    installSuppliedFiles(dir());
    initScreenKit("QV.IDF");
    // No blanker while a test waits on an empty script.
    kit.settings().setNumeric(1, 60);
    m.clock.onPause = [this](std::uint32_t ms) {
      if (ms == 3000 && kit.windows().isOpen(window::message)) {
        shownMessages.push_back(trim(m.video.text(19, 19, 54), ' '));
      }
    };
  }

  const TemporaryDirectory& dir() { return *m.ownDirectory; }

  // The pass loop's way into the menus: load, main screen, page, open box.
  void load(int level, int page, int box, int option) {
    state.location = MenuLocation{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(page),
                                  static_cast<std::uint8_t>(box), static_cast<std::uint8_t>(option)};
    files.loadLocation(state.location);
  }
  void showMenus() {
    kit.mainScreen().paintMainScreen(tables.page(state.location.page).title.view());
    display.drawPage(true);
    display.showMenu();
  }

  // Page titles and button texts of a level, through the system's own writer.
  void writePages(int level, const std::vector<std::string>& titles, const std::vector<std::string>& buttons = {}) {
    files.loadPages(level);
    for (std::size_t i = 0; i < titles.size(); ++i) tables.page(static_cast<int>(i) + 1).title = titles[i];
    for (std::size_t i = 0; i < buttons.size(); ++i) tables.page(static_cast<int>(i) + 1).buttonText = buttons[i];
    ASSERT_EQ(files.savePages(level), dos::ok);
  }

  std::uint8_t attrOf(int colourSet, std::uint8_t ColourSet::*fore, std::uint8_t ColourSet::*back) const {
    const ColourSet& c = kit.settings().colourSet(colourSet);
    return VideoKit::makeAttr(c.*fore, c.*back);
  }
  std::string text(int column, int row, int width) const { return m.video.text(column, row, width); }
  // The attribute of every cell of a stretch, or 0xFFFF when they differ.
  int uniformAttr(int column, int row, int width) const {
    const std::uint8_t a = m.video.attr(column, row);
    for (int c = column; c < column + width; ++c)
      if (m.video.attr(c, row) != a) return 0xFFFF;
    return a;
  }
};

}  // namespace qv::testing

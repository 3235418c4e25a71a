#pragma once
#include <string>
#include <vector>

#include "lists/list_pick_box.h"
#include "lists/system_menus.h"
#include "platform/cp437.h"
#include "shell/subsystems.h"
#include "support/scripted_base.h"
#include "support/supplied_files.h"

namespace qv::testing {

// The screen kit and the input side with the supplied files, and the menus
// and the pick box built over them as a run builds them.
struct ListsRig : ScriptedBase, InputSubsystems {
  SystemMenus menus{m.disk, m.clock, kit, input, help.viewer()};
  ListPickBox pickBox{m.disk, m.clock, kit, input, help.viewer()};

  ListsRig()
      : InputSubsystems(
            m.machine(), [] { return false; }, help.viewer()) {
    installSuppliedFiles(dir());
    initScreenKit("QV.IDF");
    kit.settings().setNumeric(1, 60);   // no blanker while a test waits
    kit.settings().setSwitch(2, true);  // key clicks, to hear the moves
    // Something to recognise under the menus, so a restore can be checked.
    for (int r = 1; r <= 25; ++r)
      kit.video().writeAt(1, r, static_cast<std::uint8_t>(0x10 + r % 7), std::string(80, static_cast<char>('a' + r)));
  }

  const TemporaryDirectory& dir() { return *m.ownDirectory; }
  void writeLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    dir().write(name, bytes);
  }

  std::uint8_t body(int colourSet) const {
    const ColourSet& c = kit.settings().colourSet(colourSet);
    return VideoKit::makeAttr(c.bodyFore, c.bodyBack);
  }
  std::uint8_t accent(int colourSet) const {
    const ColourSet& c = kit.settings().colourSet(colourSet);
    return VideoKit::makeAttr(c.accentFore, c.accentBack);
  }
  std::string text(int column, int row, int width) const { return m.video.text(column, row, width); }
  // As a person sees it: frames as frames.
  std::string shown(int column, int row, int width) const { return cp437ToUtf8(text(column, row, width)); }
  std::uint8_t attr(int column, int row) const { return m.video.attr(column, row); }
  std::string modeLabel() const { return text(71, 1, 10); }
  std::string helpLine() const { return text(3, 25, 77); }

  // A fresh key: the menus drop what was typed before they are up.
  void press(std::uint8_t scanCode) {
    m.input.idle(1);
    m.input.extended(scanCode);
  }
  void key(char c) {
    m.input.idle(1);
    m.input.byte(static_cast<std::uint8_t>(c));
  }
  void click(int column, int row, MouseEvent::Kind kind = MouseEvent::Kind::leftButton) {
    m.input.idle(1);
    m.input.click(column, row, kind);
  }
};

}  // namespace qv::testing

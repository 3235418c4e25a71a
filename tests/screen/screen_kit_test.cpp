/*
 * Starts the whole screen kit on scripted machines with the supplied data files and checks the
 * order of start-up, the choice of settings file and the end of the run when a file is missing.
 * initScreenKit() reads the settings, calls back for the calendar names, reads the window file and
 * resets the mouse last. The last test opens and closes the supplied windows over a painted main
 * screen and expects the same cells and free memory afterwards.
 */
#include "screen/screen_kit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::Adapter;
using testing::ScriptedMachine;

// The scripted machine's directory starts without these files, so a test chooses which are missing
// by not supplying them.
void supply(ScriptedMachine& machine, const std::string& name) {
  machine.ownDirectory->copyFrom(std::string(QV_SOURCE_DIR) + "/data/" + name, name);
}

// The steps of the layers above, each noted with how far the kit had come:
// the help window's right edge tells whether the window file was read.
struct NotedSteps : ScreenKit::StartSteps {
  explicit NotedSteps(ScreenKit& k) : kit(k) {}
  void buildCalendarNames() override { steps.push_back("names:" + kit.settings().string(2) + ":" + windowTen()); }
  bool resetMouse() override {
    steps.push_back("mouse:" + windowTen());
    return true;
  }
  // The edge is 0 until the window file has been read and 81 afterwards, which dates each step.
  std::string windowTen() { return std::to_string(kit.windows().windowDef(10).right); }
  ScreenKit& kit;
  std::vector<std::string> steps;
};

TEST(ScreenKit, StartsUpInOrderOnAColourAdapter) {
  ScriptedMachine machine;
  for (const char* name : {"QVC.INI", "QVM.INI", "QV.IDF"}) supply(machine, name);
  machine.video.play(Adapter::cga, 3);
  ScreenKit kit(machine.machine());
  NotedSteps steps(kit);
  kit.initScreenKit(ScreenKit::defaultWindowFile, &steps);

  // The names after the settings file and before the window file, the mouse last.
  EXPECT_EQ(steps.steps, (std::vector<std::string>{"names:/bin/sh:0", "mouse:81"}));
  EXPECT_EQ(kit.settings().fileName(), "QVC.INI");
  EXPECT_EQ(kit.video().adapterType(), AdapterType::cga);
  EXPECT_TRUE(kit.video().snowCheck());
  EXPECT_TRUE(kit.mousePresent());
  EXPECT_EQ(machine.video.palette(), kit.settings().paletteRow(1));
  EXPECT_EQ(kit.settings().paletteRow(1)[6], 20);
  EXPECT_EQ(kit.video().screenLimits().bottom, 25);
}

TEST(ScreenKit, MonochromeModeUsesItsOwnSettingsFileAndWritesItBack) {
  ScriptedMachine machine;
  supply(machine, "QVM.INI");
  supply(machine, "QV.IDF");
  machine.video.play(Adapter::mda, 7);
  ScreenKit kit(machine.machine());
  // Without a steps argument no layer above is called, so no mouse is reported.
  kit.initScreenKit();
  EXPECT_EQ(kit.settings().fileName(), "QVM.INI");
  // 0xB000 is the segment of monochrome text memory.
  EXPECT_EQ(kit.video().videoSegment(), 0xB000);
  EXPECT_FALSE(kit.mousePresent()) << "no mouse reset handed in";
  kit.settings().setNumeric(1, 7);
  ASSERT_EQ(kit.writeInitializationFile(), dos::ok);
  EXPECT_FALSE(machine.ownDirectory->exists("QVC.INI"));
  // The changed setting must come first in the [SET] section of QVM.INI, the file that was read,
  // and no QVC.INI may appear.
  EXPECT_NE(machine.ownDirectory->read("QVM.INI").find("\r\n[SET]\r\n  7  2 99"), std::string::npos);
}

TEST(ScreenKit, AMissingMasterFileEndsTheStartUpWhereItIsRead) {
  struct Case {
    std::vector<std::string> files;
    std::string message;
    int stepsRun;
  };
  // The settings file is read before the names step, so without it no step runs. The window file
  // is read after that step, so without it exactly one has run.
  const std::vector<Case> cases{
      {{"QV.IDF"}, "Initialization Master File is Missing...    System Halted!!!", 0},
      {{"QVC.INI"}, "Window Definition Master File is Missing...    System Halted!!!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedMachine machine;
    for (const std::string& name : c.files) supply(machine, name);
    ScreenKit kit(machine.machine());
    NotedSteps steps(kit);
    EXPECT_THROW(kit.initScreenKit(ScreenKit::defaultWindowFile, &steps), RunEnded);
    EXPECT_EQ(static_cast<int>(steps.steps.size()), c.stepsRun);
    EXPECT_EQ(machine.video.row(2).substr(0, c.message.size()), c.message);
  }
}

TEST(ScreenKit, EverySuppliedWindowOpensAndClosesCleanlyOverTheMainScreen) {
  for (auto [adapter, mode] : {std::pair{Adapter::vga, 3}, std::pair{Adapter::mda, 7}}) {
    ScriptedMachine machine;
    for (const char* name : {"QVC.INI", "QVM.INI", "QV.IDF"}) supply(machine, name);
    machine.video.play(adapter, static_cast<std::uint8_t>(mode));
    ScreenKit kit(machine.machine());
    kit.initScreenKit();
    // Must be set before painting: it puts the free memory figure on row 24, so the final
    // comparison covers that too.
    kit.settings().setSwitch(10, true);
    kit.mainScreen().paintMainScreen("QUORVANTELLIS");
    kit.mainScreen().showModeLabel(1);
    // 13 characters in the 55 of the title leave 42 blanks, 21 in front, so the title starts at
    // index 21.
    EXPECT_EQ(machine.video.row(1).substr(21, 13), "QUORVANTELLIS");
    EXPECT_EQ(machine.video.text(71, 1, 10), "   MENU   ");
    const auto mainScreen = machine.video.cells();
    std::uint64_t start = machine.clock.elapsedMilliseconds();
    for (int n = 1; n <= 16; ++n) kit.windows().openWindow(n);
    // The clock stands still as long as no window reports an error.
    EXPECT_EQ(machine.clock.elapsedMilliseconds(), start) << "no window error";
    EXPECT_LT(kit.memory().freeBytes(), kit.memory().capacity());
    // Closed in reverse order, so the window on top always goes first and uncovers what it was
    // opened over.
    for (int n = 16; n >= 1; --n) kit.windows().closeWindow(n);
    EXPECT_EQ(machine.video.cells(), mainScreen);
    // Every byte the open windows took from the budget must be given back.
    EXPECT_EQ(kit.memory().freeBytes(), kit.memory().capacity());
  }
}

}  // namespace
}  // namespace qv

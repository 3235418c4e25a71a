// The files supplied with the system keep a captive user in the menus: the
// shell and leaving belong to administrators, and everyone has "Log out".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/batch_translation.h"
#include "launcher/data_directory_init.h"
#include "launcher/launcher_fixtures.h"
#include "menu/menu_description.h"
#include "platform/key_codes.h"
#include "platform/posix/host_disk.h"
#include "platform/testing/scripted_machine.h"
#include "platform/text_file.h"
#include "shell/system.h"
#include "support/menu_fixture.h"

namespace qv {
namespace {

using fixture::TempDir;

const std::string supplied = std::string(QV_SOURCE_DIR) + "/data";

TEST(SuppliedFiles, TheShellAndLeavingNeedLevel99) {
  for (const char* name : {"QVC.INI", "QVM.INI"}) {
    std::vector<std::string> lines = splitTextLines(fixture::readFile(supplied + "/" + name));
    auto set = std::find(lines.begin(), lines.end(), "[SET]");
    ASSERT_NE(set, lines.end()) << name;
    std::istringstream fields(*(set + 1));
    std::vector<int> numeric(std::istream_iterator<int>{fields}, std::istream_iterator<int>{});
    ASSERT_EQ(numeric.size(), 10u) << name;
    EXPECT_EQ(numeric[6], 99) << name << ": numeric setting 7";
  }
}

MenuDescription demoMenus() {
  std::vector<std::string> lines = splitTextLines(fixture::readFile(supplied + "/demo/menus.txt"));
  MenuDescriptionReader reader;
  EXPECT_TRUE(reader.read(lines));
  return reader.description();
}

// A pager, an editor or top would let a user out of the menus, or read QV.USR.
TEST(SuppliedFiles, NoDemoOptionRunsAProgramWithAWayOut) {
  const std::vector<std::string> escapes = {"less", "more",  "most", "pg",   "view", "vi",  "vim",    "nvim",
                                            "nano", "emacs", "ed",   "joe",  "mc",   "top", "htop",   "man",
                                            "sh",   "bash",  "dash", "sudo", "su",   "ssh", "python3"};
  int commands = 0;
  for (const auto& [levelNumber, level] : demoMenus().levels) {
    for (const auto& [pageNumber, page] : level.describedPages) {
      for (const MenuOption& option : page.options) {
        std::istringstream list{std::string(option.commandString.view())};
        for (std::string command; std::getline(list, command, '\xFE');) {  // the separator "■"
          if (command.empty()) break;
          ++commands;
          std::string lower = command;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if (lower.rfind("[r] ", 0) == 0)
            lower = lower.substr(6);
          else if (lower.front() == '[')
            continue;
          std::istringstream words(lower);
          std::string program;
          words >> program;
          program = program.substr(program.find_last_of('/') + 1);
          EXPECT_EQ(std::count(escapes.begin(), escapes.end(), program), 0) << command;
        }
      }
    }
  }
  EXPECT_GT(commands, 10);
}

// A data directory as qvl --init makes it, with or without the demonstration
// menus, on the scripted machine.
class SuppliedMenus : public ::testing::Test {
 protected:
  void initialise(bool demo) {
    std::vector<std::string> args = {"--init", data(), "--password-file", root / "pw"};
    if (demo) args.push_back("--demo");
    fixture::writeFile(root / "pw", "SECRET\n");
    std::ostringstream out, errors;
    // The demonstration menus come from their description, as the build makes them.
    std::string folder = supplied;
    if (demo) {
      folder = root / "supplied";
      ASSERT_EQ(std::system(("mkdir '" + folder + "' && cp '" + supplied + "'/*.* '" + folder + "'").c_str()), 0);
      HostDisk disk(folder);
      std::vector<std::string> written;
      ASSERT_EQ(writeMenuFiles(disk, demoMenus(), written), dos::ok);
    }
    DataDirectoryInit init(fixture::environmentWith({{"QV_DATA", folder}}), out, errors);
    ASSERT_EQ(init.run(parseLaunchOptions(args).options, -1), 0) << errors.str();
  }
  std::string data() const { return root / "data"; }

  // CLERK, at the level new users get, has logged on.
  void clerkIsCurrent() {
    std::string users = fixture::readFile(data() + "/QV.USR");
    const std::string clerk = testing::userRecordBytes("CLERK", "CLERK1", 10);
    fixture::writeFile(data() + "/QV.USR", clerk + users.substr(187) + clerk, 0600);
  }

  RunOutcome run(testing::ScriptedMachine& m, const std::string& code) {
    m.clock.onPause = [&](std::uint32_t ms) {
      if (ms == 3000) messages.push_back(m.video.text(1, 19, 80));  // the message row
    };
    try {
      return runSystem(m.machine(), {code});
    } catch (const testing::ScriptExhausted&) {
      return {-1, "waits for more keys"};
    }
  }

  std::string batch() const { return fixture::readFile(data() + "/QVEXEC.BAT"); }

  TempDir root;
  std::vector<std::string> messages;
};

TEST_F(SuppliedMenus, AClerkIsRefusedTheShellAndEscButLogsOut) {
  initialise(false);
  clerkIsCurrent();
  testing::ScriptedMachine m(data());
  // Each key once the screen before it is up: keys typed ahead are flushed.
  m.input.idle(100);
  m.input.extended(scan::f6);
  m.input.idle(5000);
  m.input.byte(27);  // Esc: leaving needs the same level
  m.input.idle(5000);
  m.input.byte(13);  // Enter on "Log out"
  RunOutcome outcome = run(m, "L011101");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(messages.size(), 2u);
  for (const std::string& message : messages) {
    EXPECT_NE(message.find("You Are NOT Authorized to Access This Operation!"), std::string::npos) << message;
  }
  EXPECT_TRUE(m.programs.runs.empty());
  EXPECT_EQ(batch(), "@ECHO Logged out.\r\n");
  EXPECT_EQ(translateBatch(batch(), "~011101").relaunchCode, std::nullopt) << "the batch ends the launcher's run";
}

TEST_F(SuppliedMenus, TheDemonstrationMenusHoldLogOutToo) {
  initialise(true);
  testing::ScriptedMachine m(data());
  RunOutcome outcome = run(m, "X011401");
  EXPECT_EQ(outcome.exitCode, 0) << outcome.report;
  EXPECT_EQ(batch(), "@ECHO Logged out.\r\n");
}

}  // namespace
}  // namespace qv

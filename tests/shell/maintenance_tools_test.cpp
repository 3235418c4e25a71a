/*
 * Checks the purge, which erases data files that hold nothing, and the printed report of the
 * current page, on a scripted machine with scripted disk, clock, printer and keys. Data files go
 * to disk first, then a location is loaded and the menus are painted, because loading reads those
 * files. After the tool has run, the tests compare files, printer output, audit lines and screen
 * cells with what is expected. The last group reaches the same tools through F8 in the navigator,
 * where logon and user level decide whether they run. Pauses of the scripted clock are the moments
 * at which a passing screen is read.
 */
#include "shell/maintenance_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/posix/host_disk.h"
#include "platform/run_end.h"
#include "platform/text_file.h"
#include "shell/menu_rig.h"
#include "support/menu_fixture.h"
#include "text/text_helpers.h"

namespace qv::testing {
namespace {

// The references are bound to parts of `rig`, so `rig` has to stay the first member: members are
// initialised in the order of declaration.
struct MaintenanceToolsTest : ::testing::Test {
  MenuRig rig;
  MaintenanceTools& tools = rig.tools;
  ScriptedVideo& video = rig.m.video;
  ScriptedPrinter& printer = rig.m.printer;
  InputScript& in = rig.m.input;

  // Switch 8 turns security on. It is off here so that the tools run without a logon; the security
  // tests switch it on again themselves.
  void SetUp() override { rig.kit.settings().setSwitch(8, false); }

  // Loading comes before painting, since the main screen takes its title from the loaded page.
  // Loading also creates the files of a location that has none, so a start leaves traces on the
  // disk which a later purge can find.
  void start(int level, int page, int box, int option) {
    rig.load(level, page, box, option);
    rig.showMenus();
  }
  // Runs `look` at each pause of the given length, after what the rig does there.
  void atPause(std::uint32_t milliseconds, std::function<void()> look) {
    // The init capture copies the present handler before the assignment replaces it. Without that
    // chain the rig's own handler, which collects the messages shown during 3000 ms pauses, would
    // be lost. A second call wraps the first in the same way.
    rig.m.clock.onPause = [milliseconds, look, rigs = rig.m.clock.onPause](std::uint32_t ms) {
      if (rigs) rigs(ms);
      if (ms == milliseconds) look();
    };
  }
  bool exists(const std::string& name) { return rig.dir().exists(name); }
};

// --- the purge

TEST_F(MaintenanceToolsTest, ThePurgeErasesWhatHoldsNothingKeepsTheRestAndPutsTheMenusBack) {
  rig.writePages(2, {});  // a level only visited
  // One title, here on page 4, is enough to keep the file for the whole level.
  rig.writePages(3, {"", "", "", "Kept by its title"});
  // The ninth entry is page 9, so this level is kept by a button text on its last page alone.
  rig.writePages(4, {}, {"", "", "", "", "", "", "", "", "Butn"});
  writeBoxFile(rig.dir(), 3, 1, {0, 0, 0, 0, 0, 0});  // a page only visited
  writeOptionFile(rig.dir(), 3, 1, {});
  writeBoxFile(rig.dir(), 3, 2, {0, 0, 0, 0, 1, 0});  // one option, in box 5
  writeOptionFile(rig.dir(), 3, 2, {{5, 1, "The one", "DIR"}});
  // All counts are zero although an option record follows. The purge goes by the counts, so both
  // files of level 5, page 9 are expected to go.
  writeBoxFile(rig.dir(), 5, 9, {});  // options beyond the count go with the boxes
  writeOptionFile(rig.dir(), 5, 9, {{1, 1, "Not shown", "DIR"}});
  writeOptionFile(rig.dir(), 6, 1, {});  // options without boxes are never looked at
  // The location appears in the audit lines as 032501: level 03, page 2, box 5, option 01.
  start(3, 2, 5, 1);
  const std::string screenBefore = video.screen();
  const auto cellsBefore = video.cells();

  std::vector<std::string> progress;
  // `progress` is overwritten at every 500 ms pause, so what is compared is the text of the last
  // one. The handler stays installed and checks window 16 during the second purge as well.
  atPause(500, [&] {
    progress = {video.text(20, 14, 41), video.text(20, 15, 39)};
    EXPECT_TRUE(rig.kit.windows().isOpen(16));
    EXPECT_EQ(rig.kit.windows().windowDef(16), (WindowDef{16, 10, 13, 71, 17}));
  });
  // The purge gives window 16 a size of its own while it works. The definition is noted here to
  // prove that the former one is put back.
  const WindowDef window16 = rig.kit.windows().windowDef(16);
  tools.purgeDataFiles();

  EXPECT_EQ(progress, (std::vector<std::string>{"Checking/Purging Button Data Files  DONE!",
                                                "Checking/Purging Menu Data Files  DONE!"}));
  // The digits in a name are the level in two places and then the page: QV031.POD belongs to level
  // 3, page 1, and QV059.MOD to level 5, page 9. The .BOD files have no page digit because they
  // serve a whole level.
  for (const char* gone : {"QV02.BOD", "QV031.POD", "QV031.MOD", "QV059.POD", "QV059.MOD"})
    EXPECT_FALSE(exists(gone)) << gone;
  for (const char* kept : {"QV03.BOD", "QV04.BOD", "QV032.POD", "QV032.MOD", "QV061.MOD"})
    EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_EQ(rig.state.location, (MenuLocation{3, 2, 5, 1}));
  // The tables must describe level 3, page 2 again, or the menus would go on with another page's
  // data: one option in box 5, and the title on page 4 of that level.
  EXPECT_EQ(rig.tables.box(5).optionCount, 1);
  EXPECT_EQ(rig.tables.page(4).title.str(), "Kept by its title");
  EXPECT_EQ(rig.kit.windows().windowDef(16), window16);
  EXPECT_EQ(video.screen(), screenBefore);
  EXPECT_EQ(video.cells(), cellsBefore);
  // What was erased is on record, level by level.
  EXPECT_EQ(rig.m.audit.text(),
            "purged user=NoUser at=032501 level=2 erased=QV02.BOD\n"
            "purged user=NoUser at=032501 level=3 erased=QV031.POD QV031.MOD\n"
            "purged user=NoUser at=032501 level=5 erased=QV059.POD QV059.MOD\n");
  // Cleared so that the next comparison sees the second purge alone. With nothing erased the
  // record has an empty list and no level.
  rig.m.audit.lines.clear();
  tools.purgeDataFiles();  // nothing left to erase: that, too, is on record
  EXPECT_EQ(rig.m.audit.text(), "purged user=NoUser at=032501 erased=\n");
}

TEST_F(MaintenanceToolsTest, ACurrentPageThatHeldNothingComesBackEmptyAtTheSameLocation) {
  start(2, 4, 3, 1);  // visiting creates the files
  tools.purgeDataFiles();
  EXPECT_EQ(rig.state.location, (MenuLocation{2, 4, 3, 1}));
  // Gone, then created again with default records by the menus' own loading.
  EXPECT_EQ(rig.dir().size("QV024.POD"), 132);
  // The sizes are those of complete default files: 6 box records of 22 bytes make 132, and 6 boxes
  // of 16 options at 350 bytes make 33600.
  EXPECT_EQ(rig.dir().size("QV024.MOD"), 33600);
  EXPECT_EQ(trim(video.text(56, 1, 15), ' '), "L02 M4 B3 O01");
  EXPECT_EQ(rig.m.audit.text(), "purged user=NoUser at=024301 level=2 erased=QV02.BOD QV024.POD QV024.MOD\n");
}

// An erase that fails ends the run; what the purge erased before it is on record.
TEST_F(MaintenanceToolsTest, APurgeThatFailsHalfWayRecordsWhatItErased) {
  rig.writePages(2, {});
  writeBoxFile(rig.dir(), 3, 1, {});
  writeOptionFile(rig.dir(), 3, 1, {});
  // Visiting level 1, page 1 creates its three files, which is why the expected record starts with
  // erasures on level 1.
  start(1, 1, 1, 1);
  // The purge works upwards through the levels, so the failure on level 3 comes after levels 1 and
  // 2 are finished. Their two audit lines must survive the exception, and level 3 has no line
  // because nothing was erased there.
  rig.m.disk.failNext(ScriptedDisk::Operation::erase, dos::accessDenied, "QV031.POD");
  EXPECT_THROW(tools.purgeDataFiles(), qv::RuntimeError);
  EXPECT_TRUE(exists("QV031.POD"));
  EXPECT_EQ(rig.m.audit.text(),
            "purged user=NoUser at=011101 level=1 erased=QV01.BOD QV011.POD QV011.MOD\n"
            "purged user=NoUser at=011101 level=2 erased=QV02.BOD\n");
}

// The scripted disk, noting for every erase whether the shared-files lock was held.
class LockWatchingDisk : public Disk {
 public:
  // Keeps a reference and owns nothing, so the scripted disk has to outlive this object.
  explicit LockWatchingDisk(ScriptedDisk& disk) : d_(disk) {}
  std::vector<std::pair<std::string, bool>> erased;  // name, under the lock

  // The lock state is noted before the call is passed on, so an erase that fails is listed too.
  // The other operations go straight through and leave the behaviour of the disk as it was.
  DosError erase(const std::string& name) override {
    erased.emplace_back(name, d_.holdsSharedFilesLock());
    return d_.erase(name);
  }
  DosError create(const std::string& n, FileHandle& h) override { return d_.create(n, h); }
  DosError createPrivate(const std::string& n, FileHandle& h) override { return d_.createPrivate(n, h); }
  DosError open(const std::string& n, OpenMode m, FileHandle& h) override { return d_.open(n, m, h); }
  DosError read(FileHandle h, void* b, std::uint32_t c, std::uint32_t& g) override { return d_.read(h, b, c, g); }
  DosError write(FileHandle h, const void* b, std::uint32_t c) override { return d_.write(h, b, c); }
  DosError seek(FileHandle h, std::uint32_t p) override { return d_.seek(h, p); }
  DosError fileSize(FileHandle h, std::uint32_t& s) override { return d_.fileSize(h, s); }
  DosError flush(FileHandle h) override { return d_.flush(h); }
  DosError close(FileHandle h) override { return d_.close(h); }
  DosError rename(const std::string& f, const std::string& t) override { return d_.rename(f, t); }
  DosError replace(const std::string& f, const std::string& t) override { return d_.replace(f, t); }
  DosError findFirst(const std::string& p, std::uint8_t a, FoundFile& f) override { return d_.findFirst(p, a, f); }
  DosError findNext(FoundFile& f) override { return d_.findNext(f); }
  std::string currentDirectory() override { return d_.currentDirectory(); }
  std::uint8_t currentDrive() override { return d_.currentDrive(); }
  DosError lockSharedFiles() override { return d_.lockSharedFiles(); }
  void unlockSharedFiles() override { d_.unlockSharedFiles(); }

 private:
  ScriptedDisk& d_;
};

TEST_F(MaintenanceToolsTest, ThePurgeWaitsForAnotherSessionsSaveAndErasesOnlyUnderTheLock) {
  rig.writePages(2, {});
  writeBoxFile(rig.dir(), 3, 1, {});
  writeOptionFile(rig.dir(), 3, 1, {});
  writeBoxFile(rig.dir(), 3, 2, {});
  writeOptionFile(rig.dir(), 3, 2, {});
  start(1, 1, 1, 1);
  // While the purge waits for the lock, the other session gives page 3.1 an option.
  rig.m.disk.holdLockAsAnotherSession([this] {
    // The new count puts one option in box 2. A purge that had judged the page before it held the
    // lock would still take it for empty and erase the option just saved.
    writeBoxFile(rig.dir(), 3, 1, {0, 1});
    writeOptionFile(rig.dir(), 3, 1, {{2, 1, "Saved meanwhile", "DIR"}});
  });
  LockWatchingDisk disk(rig.m.disk);
  // A second tools object is needed because the one in the rig was built on another disk
  // reference. It shares the rig's tables, files, display and location, so it acts on the same
  // menus, and its own erasures pass through the watcher.
  MaintenanceTools watched(disk, rig.m.clock, rig.m.input, printer, rig.kit, rig.messages, rig.tables, rig.files,
                           rig.display, rig.state.location, rig.m.audit);
  watched.purgeDataFiles();

  EXPECT_EQ(rig.m.disk.lockWaits(), 1);
  EXPECT_TRUE(exists("QV031.POD"));
  EXPECT_TRUE(exists("QV031.MOD"));
  EXPECT_FALSE(exists("QV032.POD"));
  EXPECT_FALSE(exists("QV02.BOD"));
  // The loop below would pass without checking anything if the list were empty, so the test stops
  // here in that case.
  ASSERT_FALSE(disk.erased.empty());
  for (const auto& [name, locked] : disk.erased) EXPECT_TRUE(locked) << name;
}

// --- the report

struct ReportTest : MaintenanceToolsTest {
  void SetUp() override {
    MaintenanceToolsTest::SetUp();
    // Page 2 is the one reported. The title of page 3 and the option written for it further down
    // must not turn up in the output.
    rig.writePages(3, {"", "Accounts and Ledgers", "Not this page"}, {"", "Accounts"});
    // Box 2 counts two options but just the first gets a record of its own, so the report also
    // meets a counted option without content.
    writeBoxFile(rig.dir(), 3, 2, {0, 2, 0, 0, 0, 0});
    writeOptionFile(rig.dir(), 3, 2,
                    {{2, 1, "Copy the ledgers",
                      cmds({"ECHO Copying the ledgers to the backup disk", "   CD \\ACCOUNTS\\LEDGER",
                            "COPY LEDGER*.DAT A:\\BACKUP\\LEDGER\\ /V && COPY JOURNAL*.DAT A:\\BACKUP\\JOURNAL\\ /V "
                            "&& ECHO Copied all files",
                            "CD \\", "[L] C"}),
                      7, "LEDG"}});
    // Pad text and informative text, which the shared fixture does not write.
    std::string boxes = rig.dir().read("QV032.POD");
    // Box records are 22 bytes long, so box 2 starts at byte 22, and its pad text takes the 11
    // bytes from offset 11: a length byte and ten characters. The replacement must have the same
    // length, or the later records would shift.
    boxes.replace(22 + 11, 11, pascalText("Nightly", 10));
    rig.dir().write("QV032.POD", boxes);
    std::string options = rig.dir().read("QV032.MOD");
    // Option 1 of box 2 follows the 16 records of box 1, at 16 * 350 = 5600. The informative text
    // begins 25 bytes into it, at 5625, and fills 61 bytes with its length byte.
    options.replace(16 * 350 + 25, 61, pascalText("Copies the ledger files to the backup disk, then checks them", 60));
    rig.dir().write("QV032.MOD", options);
    writeBoxFile(rig.dir(), 3, 3, {1});
    writeOptionFile(rig.dir(), 3, 3, {{1, 1, "Elsewhere", "DIR"}});
  }
};

TEST_F(ReportTest, PrintsEveryCellOfTheCurrentPageAsTheFixtureHasIt) {
  std::ifstream file(std::string(QV_SOURCE_DIR) + "/tests/shell/fixtures/menu_report.txt", std::ios::binary);
  ASSERT_TRUE(file) << "fixture missing";
  std::stringstream fixture;
  fixture << file.rdbuf();
  std::string expected;
  // The printer receives CR LF line ends while the fixture holds bare line feeds, so each one is
  // expanded before the comparison. The file is opened in binary mode to keep the platform from
  // translating line ends as well.
  for (char c : fixture.str()) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);

  start(3, 2, 2, 1);
  tools.printMenuReport();
  EXPECT_EQ(printer.output, expected);
  EXPECT_EQ(printer.jobs, 1);
  EXPECT_FALSE(printer.jobOpen);
  EXPECT_TRUE(rig.shownMessages.empty());
  EXPECT_EQ(rig.m.audit.text(), "report-printed user=NoUser at=032201 result=printed\n");
}

TEST_F(ReportTest, ShowsTheCellBeingPrintedAndPutsTheScreenBack) {
  start(3, 2, 2, 1);
  const auto before = video.cells();
  std::string shown;
  // `shown` keeps the text of the last 800 ms pause. The expected 032616 is level 03, page 2, box
  // 6, option 16, the last of the 96 cells on the page.
  atPause(800, [&] { shown = video.text(25, 14, 32); });
  tools.printMenuReport();
  EXPECT_EQ(shown, "Printing Menu Definition: 032616");
  EXPECT_EQ(video.cells(), before);
  EXPECT_EQ(rig.state.location, (MenuLocation{3, 2, 2, 1}));
}

TEST_F(ReportTest, ThePrinterIsTheOneTheThirdStringSettingNames) {
  rig.kit.settings().setString(setting::printer, "|lp -d office");
  start(3, 2, 2, 1);
  tools.printMenuReport();
  EXPECT_EQ(printer.selected, "|lp -d office");
}

// Another session's [V] S 03, or an administrator's edit, holds for the next
// report; a change of this run that the file does not hold yet stays.
TEST_F(ReportTest, ThePrinterIsReadFromTheSettingsFileWhenPrinting) {
  // Changes the settings file behind the back of the running system. `strings` points at the
  // section header, so index 3 is the third string setting. A failed ASSERT leaves this lambda but
  // not the test around it.
  auto setPrinterInFile = [this](const std::string& printerName) {
    std::vector<std::string> lines = splitTextLines(rig.dir().read("QVC.INI"));
    const auto strings = std::find(lines.begin(), lines.end(), "[STR]");
    ASSERT_NE(strings, lines.end());
    strings[3] = printerName;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    rig.dir().write("QVC.INI", text);
  };
  start(3, 2, 2, 1);
  tools.printMenuReport();
  EXPECT_EQ(printer.selected, "");
  setPrinterInFile("|lp -d office");
  tools.printMenuReport();
  EXPECT_EQ(printer.selected, "|lp -d office");
  // From here the run has a printer of its own that differs from the one in the file. The run's
  // change has to win, although the file was written later.
  rig.kit.settings().setString(setting::printer, "REPORT.TXT");
  setPrinterInFile("|lp -d hall");
  tools.printMenuReport();
  EXPECT_EQ(printer.selected, "REPORT.TXT");
}

class NotReady : public ReportTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(NotReady, ShowsMessage33AndPrintsNothing) {
  printer.statusByte = GetParam();
  start(3, 2, 2, 1);
  const auto before = video.cells();
  tools.printMenuReport();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Printer is NOT Responding...  Please Check and Retry!"});
  EXPECT_EQ(printer.output, "");
  EXPECT_EQ(printer.jobs, 0);
  EXPECT_EQ(video.cells(), before);
  // The result "not-ready" tells a printer refused before the job from one that failed during it,
  // which the message on the screen does not.
  EXPECT_EQ(rig.m.audit.text(), "report-printed user=NoUser at=032201 result=not-ready\n");
}

// Ready is 90h exactly: busy, deselected, or any error or acknowledge bit is not.
INSTANTIATE_TEST_SUITE_P(StatusBytes, NotReady, ::testing::Values(0x10, 0x80, 0x00, 0x91, 0x98, 0xB0, 0xD0, 0xFF));

struct FailureCase {
  const char* name;
  // Runs before the menus are loaded and receives the fixture, so a case can prepare the printer
  // as well as the keys.
  std::function<void(ReportTest&)> arrange;
  const char* result;  // in the audit record
};
// GoogleTest finds this overload through the namespace of the type and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrinterFailures : public ReportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrinterFailures, StopTheReportWithMessage33AndTheMenusGoOn) {
  GetParam().arrange(*this);
  start(3, 2, 2, 1);
  const auto before = video.cells();
  tools.printMenuReport();
  EXPECT_EQ(rig.shownMessages, std::vector<std::string>{"Printer is NOT Responding...  Please Check and Retry!"});
  EXPECT_FALSE(printer.jobOpen);
  EXPECT_EQ(video.cells(), before);
  // A report that breaks off must also give window 16 its standard definition back, or the next
  // user of the window would inherit the wrong size.
  EXPECT_EQ(rig.kit.windows().windowDef(16), rig.kit.windows().windowDefBackup(16));
  EXPECT_EQ(rig.m.audit.text(), std::string("report-printed user=NoUser at=032201 result=") + GetParam().result + "\n");
}

INSTANTIATE_TEST_SUITE_P(Printing, PrinterFailures,
                         ::testing::Values(FailureCase{"RefusesBytesHalfWay",
                                                       [](ReportTest& rt) { rt.printer.refuseAfter = 1000; }, "failed"},
                                           FailureCase{"StallsUntilEsc",
                                                       [](ReportTest& rt) {
                                                         // The printer accepts nothing. After 5 seconds x and
                                                         // F1 arrive and must be ignored, and after another 5
                                                         // seconds Esc gives the job up, hence "given-up"
                                                         // instead of "failed".
                                                         rt.printer.stalled = true;
                                                         rt.in.idle(5000);
                                                         rt.in.type("x");  // other keys do not end the wait
                                                         rt.in.extended(scan::f1);
                                                         rt.in.idle(5000);
                                                         rt.in.byte(key::esc);
                                                       },
                                                       "given-up"},
                                           FailureCase{"EndsBadly", [](ReportTest& rt) { rt.printer.endsBadly = true; },
                                                       "failed"}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(ReportTest, AStalledPrinterIsWaitedForUntilEscAndNoLonger) {
  rig.kit.settings().setSwitch(5, false);  // no beeps before the message
  printer.stalled = true;
  in.idle(10000);
  in.byte(key::esc);
  start(3, 2, 2, 1);
  const std::uint64_t before = rig.m.clock.now();
  std::uint64_t waited = 0;
  // The 3000 ms pause is the one during which the message stands, so this measures the time from
  // the start of the report to the message. The upper bound leaves 100 ms beyond the 10 seconds
  // before Esc.
  atPause(3000, [&] { waited = rig.m.clock.now() - before; });
  tools.printMenuReport();
  EXPECT_GE(waited, 10000u);
  EXPECT_LT(waited, 10000u + 100u);
  EXPECT_EQ(printer.cancelled, 1);
}

// --- F8 in the menus

struct ToolsKeyTest : MaintenanceToolsTest {
  void SetUp() override {
    MaintenanceToolsTest::SetUp();
    // The first record is the slot of the current user, and the user records behind it carry
    // levels 10, 46 and 99.
    rig.dir().write("QV.USR", userRecordBytes("NoUser", "", 10) + userRecordBytes("NoUser", "", 10) +
                                  userRecordBytes("ALICE", "SECRET", 46) + userRecordBytes("ROOT", "TOP", 99));
    rig.state.loggedOn = true;
    rig.state.runAllowed = true;
    writeBoxFile(rig.dir(), 1, 1, {3});
    writeOptionFile(rig.dir(), 1, 1, {{1, 1, "One", "DIR"}, {1, 2, "Two", "DIR"}, {1, 3, "Three", "DIR"}});
    rig.writePages(7, {});  // only visited: the purge takes it
    rig.state.menuListFileName = "QV.MNU";
  }
  // The idle millisecond makes the key arrive after the wait has begun. The navigator drops keys
  // typed ahead, so without it the key would be flushed.
  void press(std::uint8_t scanCode) {
    in.idle(1);
    in.extended(scanCode);
  }
  void key(char c) {
    in.idle(1);
    in.byte(static_cast<std::uint8_t>(c));
  }
  // The navigator loops until a choice or an exit, so running out of script is the normal end
  // here. More keys can be queued afterwards and the run repeated.
  void runOut() { EXPECT_THROW(rig.navigator.runNavigator(), ScriptExhausted); }
  void expectBackInTheMenus() {
    EXPECT_EQ(video.text(71, 1, 10), "   MENU   ");
    EXPECT_EQ(video.text(3, 25, 8), "F1=HELP ");
    EXPECT_TRUE(rig.kit.windows().isOpen(5));
    EXPECT_EQ(rig.state.location, (MenuLocation{1, 1, 1, 2}));
  }
};

TEST_F(ToolsKeyTest, F8OpensTheToolsPopupWhoseFirstLinePurgesAndSecondPrints) {
  start(1, 1, 1, 2);
  std::vector<std::string> popup;
  // Takes the two lines at the first key read under the TOOL label; later reads leave them alone.
  in.onKeyRead = [&] {
    if (popup.empty() && video.text(71, 1, 10) == "   TOOL   ") popup = {video.text(30, 9, 20), video.text(30, 10, 20)};
  };
  press(scan::f8);
  key('\r');
  press(scan::f8);
  press(scan::down);
  key('\r');
  press(scan::f8);
  // Esc closes the popup and leads back to the menus without the question about leaving.
  key('\x1b');
  runOut();
  EXPECT_EQ(popup, (std::vector<std::string>{" Purge Data Files   ", " Print Menu Report  "}));
  EXPECT_FALSE(exists("QV07.BOD"));
  EXPECT_EQ(printer.jobs, 1);
  // 011102 is level 01, page 1, box 1, option 02, a cell of the page the menus were on.
  EXPECT_NE(printer.output.find("    CELL: 011102\r\n"), std::string::npos);
  expectBackInTheMenus();
}

TEST_F(ToolsKeyTest, WithSecurityOnThePurgeWantsALogonAndTheReportTheHighestLevel) {
  rig.kit.settings().setSwitch(8, true);
  rig.state.loggedOn = false;
  start(1, 1, 1, 2);
  press(scan::f8);
  key('\r');
  in.type("\r");  // an empty password: nobody logs on, nothing runs
  press(scan::f8);
  press(scan::down);
  key('\r');
  // The password is stored in capitals and still matches, so this logon succeeds. Level 46 is too
  // low for the report, which leaves the user logged on but `runAllowed` false.
  in.type("secret\r");  // ALICE, level 46
  runOut();
  EXPECT_TRUE(exists("QV07.BOD"));
  EXPECT_EQ(printer.jobs, 0);
  EXPECT_TRUE(rig.state.loggedOn);
  EXPECT_FALSE(rig.state.runAllowed);
  EXPECT_EQ(rig.shownMessages, (std::vector<std::string>{"PassWord NOT Recognized...        Access Denied!",
                                                         "You Are NOT Authorized to Access This Operation!"}));
  EXPECT_FALSE(rig.kit.windows().isOpen(15));
  expectBackInTheMenus();

  // Logged on, the purge needs no level.
  press(scan::f8);
  // The same user who was refused the report gets the purge, and no password is asked for this
  // time.
  key('\r');
  runOut();
  EXPECT_FALSE(exists("QV07.BOD"));
}

TEST_F(ToolsKeyTest, TheReportIsForTheHighestLevelOnly) {
  rig.kit.settings().setSwitch(8, true);
  rig.state.loggedOn = false;
  start(1, 1, 1, 2);
  press(scan::f8);
  press(scan::down);
  key('\r');
  // Level 99 is the highest, so one logon is enough for the report to be printed without a
  // message.
  in.type("top\r");  // ROOT, level 99
  runOut();
  EXPECT_EQ(printer.jobs, 1);
  EXPECT_TRUE(rig.shownMessages.empty());
}

}  // namespace
}  // namespace qv::testing

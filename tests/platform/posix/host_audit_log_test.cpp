/*
 * Checks the audit record from the quoting of one value up to whole lines in a file or sent to
 * syslog. An AuditDestination picks the kind of output, the AuditIdentity gives the fields that
 * stay the same for a session, and the function given to identifyBy supplies the current user and
 * place. The file tests read the record back from disk, also after refused files, writers running
 * side by side, a cut-off write and a held lock. The syslog test catches priority and text in a
 * vector instead.
 */
#include "platform/posix/host_audit_log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::TemporaryDirectory;

// Every value here is a plain word, so expected lines can carry them unquoted, in the order
// session, host, from, tty. The program name goes before the process id instead.
AuditIdentity identity() {
  AuditIdentity who;
  who.program = "qvl";
  who.session = "4711-Ab3xYz";
  who.hostUser = "svc";
  who.from = "192.0.2.7";
  who.terminal = "pts/3";
  return who;
}

// A last piece without a newline counts as a line too, so half a line left at the end of a file
// changes the count.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Looks at the name itself, not at a link's target. If lstat fails the zeroed struct gives mode 0,
// which cannot pass for 0600.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(AuditValue, PlainWordsBareEverythingElseQuotedSoNoValueCanEndALineOrForgeAField) {
  // In the newline case the result stays on one line and inside one pair of quotes, so user=ROOT
  // remains part of the value. An empty value becomes two quotes, which keeps the field visibly
  // present.
  const std::pair<std::string, std::string> cases[] = {
      {"CLERK", "CLERK"},
      {"/srv/menus/QV.USR", "/srv/menus/QV.USR"},
      {"", "\"\""},
      {"JOHN SMITH", "\"JOHN SMITH\""},
      {"ls -l", "\"ls -l\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"one\ntwo user=ROOT", "\"one\\x0Atwo user=ROOT\""},
      {std::string("\x1b[2J\x7f", 5), "\"\\x1B[2J\\x7F\""},
      {"caf\x82 \xFE", "\"café ■\""},  // code page 437 goes out as UTF-8
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(auditValue(value), expected) << value;
  // The first 1000 characters stay and three dots mark the cut. The quotes come from the cutting:
  // a short run of x is a plain word and would be bare.
  const std::string cut = auditValue(std::string(5000, 'x'));
  EXPECT_EQ(cut, "\"" + std::string(1000, 'x') + "...\"");
}

TEST(AuditDestination, SyslogOrAFileWhoseNameIsHandedOnWhole) {
  EXPECT_EQ(AuditDestination::named("").kind, AuditDestination::Kind::none);
  EXPECT_EQ(AuditDestination::named("syslog").kind, AuditDestination::Kind::syslog);
  // The argument is the directory a relative name starts from. It leaves the word syslog and
  // absolute names as they are, while log/audit.log gets /home/x/ in front.
  EXPECT_EQ(AuditDestination::named("syslog").value("/home/x"), "syslog");
  AuditDestination file = AuditDestination::named("log/audit.log");
  EXPECT_EQ(file.kind, AuditDestination::Kind::file);
  EXPECT_EQ(file.value("/home/x"), "/home/x/log/audit.log");
  EXPECT_EQ(AuditDestination::named("/var/log/qv.log").value("/home/x"), "/var/log/qv.log");
  // The bare word means syslog, so a file of that name has to be given with a path in front.
  EXPECT_EQ(AuditDestination::named("./syslog").kind, AuditDestination::Kind::file);
}

TEST(HostAuditLog, AFileLineHasTheTimeTheProgramAndWhoWhereAndWhat) {
  TemporaryDirectory dir;
  ::umask(0);  // the mode is 0600 whatever the umask allows
  HostAuditLog log(AuditDestination::named(dir.file("audit.log")), identity());
  ::umask(022);
  log.identifyBy([] { return AuditContext{"CLERK", "011203"}; });
  ASSERT_EQ(log.problem(), std::nullopt);
  // The file exists before the first record, so a destination that cannot be used is known from
  // problem() before any event is lost.
  EXPECT_EQ(modeOf(dir.file("audit.log")), 0600u);
  EXPECT_TRUE(log.record(AuditEvent::run, {{"line", "COPY *.TXT C:\\DATA"}}));
  // BOB takes the place of the user from identifyBy, while at=011203 still comes from there.
  EXPECT_TRUE(log.recordAbout("BOB", AuditEvent::passwordSet));
  // An empty function takes the context away: the third line has neither user= nor at=.
  log.identifyBy({});
  EXPECT_TRUE(log.record(AuditEvent::refused, {{"option", "-c"}}));

  const std::vector<std::string> lines = linesOf(dir.read("audit.log"));
  ASSERT_EQ(lines.size(), 3u);
  const std::string pid = std::to_string(::getpid());
  // The process id is joined in between two raw strings, and group 1 holds what follows "]: ", so
  // the comparisons below need not know the time.
  const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4} qvl\[)" + pid + R"(\]: (.*))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, stamp)) << lines[0];
  // Four backslashes in this literal are two in the file, because the single one in C:\DATA is
  // escaped when the value is quoted.
  EXPECT_EQ(m[1],
            "run session=4711-Ab3xYz host=svc from=192.0.2.7 tty=pts/3 user=CLERK at=011203 "
            "line=\"COPY *.TXT C:\\\\DATA\"");
  ASSERT_TRUE(std::regex_match(lines[1], m, stamp)) << lines[1];
  EXPECT_EQ(m[1], "password-set session=4711-Ab3xYz host=svc from=192.0.2.7 tty=pts/3 user=BOB at=011203");
  ASSERT_TRUE(std::regex_match(lines[2], m, stamp)) << lines[2];
  EXPECT_EQ(m[1], "refused session=4711-Ab3xYz host=svc from=192.0.2.7 tty=pts/3 option=-c");
}

TEST(HostAuditLog, ARecordThatIsNotARegularFileOfOursClosedToOthersIsRefusedNotFollowed) {
  TemporaryDirectory dir;
  dir.write("target", "kept");
  EXPECT_EQ(::symlink(dir.file("target").c_str(), dir.file("link.log").c_str()), 0);
  ::mkfifo(dir.file("fifo.log").c_str(), 0600);
  dir.write("open.log", "");
  ::chmod(dir.file("open.log").c_str(), 0620);
  ::mkdir(dir.file("dir.log").c_str(), 0700);
  // The last name lies in a directory that does not exist; that is reported as a problem too.
  for (const char* name : {"link.log", "fifo.log", "open.log", "dir.log", "missing/audit.log"}) {
    HostAuditLog log(AuditDestination::named(dir.file(name)), identity());
    EXPECT_NE(log.problem(), std::nullopt) << name;
    EXPECT_FALSE(log.record(AuditEvent::start)) << name;  // and no wait on the FIFO
  }
  // Unchanged contents show that nothing was written through the link or into the file the group
  // may write.
  EXPECT_EQ(dir.read("target"), "kept");
  EXPECT_EQ(dir.read("open.log"), "");
  HostAuditLog link(AuditDestination::named(dir.file("link.log")), identity());
  EXPECT_EQ(link.problem(), "the audit record " + dir.file("link.log") + " is a symbolic link; name the file itself");
  if (::geteuid() == 0) {
    dir.write("theirs.log", "");
    ASSERT_EQ(::chown(dir.file("theirs.log").c_str(), 65534, 65534), 0);
    ::chmod(dir.file("theirs.log").c_str(), 0666 & ~022);
    HostAuditLog log(AuditDestination::named(dir.file("theirs.log")), identity());
    // 0666 & ~022 is 0644, which gives the group and others no write access, so the message has to
    // name the owner.
    EXPECT_THAT(log.problem().value_or(""), ::testing::HasSubstr("belongs to another user"));
  }
}

// Sessions write at once: every line arrives whole, none over another.
TEST(HostAuditLog, LinesOfSessionsWritingAtOnceStayWhole) {
  TemporaryDirectory dir;
  constexpr int writers = 8, each = 200;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    pid_t child = ::fork();
    if (child == 0) {
      // Each child opens the file itself after the fork. A log opened before it would share one
      // open file among the children, and flock does not keep holders of the same open file apart.
      HostAuditLog log(AuditDestination::named(dir.file("audit.log")), identity());
      bool ok = true;
      for (int i = 0; i < each; ++i) {
        // record stands on the left of && so that it still runs after an earlier failure; ok then
        // stays false to the end.
        ok = log.record(AuditEvent::run, {{"line", "writer " + std::to_string(w) + " line " + std::to_string(i) + " " +
                                                       std::string(300, static_cast<char>('a' + w))}}) &&
             ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    // The child never gets here: it leaves through _exit, which skips the exit handlers copied
    // from the parent and hands ok back as the status.
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = linesOf(dir.read("audit.log"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(writers * each));
  // One digit and the letters a to h fit writers 0 to 7; more than 8 writers need a wider pattern.
  const std::regex whole(
      R"re(.*\]: run session=\S+ host=svc from=192\.0\.2\.7 tty=pts/3 line="writer (\d) line (\d+) ([a-h]{300})")re");
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
    // Writer 2 fills its lines with 'c', so a line made of pieces from two writers fails even
    // where its shape is right.
    EXPECT_EQ(m[3].str(), std::string(300, static_cast<char>('a' + std::stoi(m[1].str()))));
    seen.insert(m[1].str() + "/" + m[2].str());
  }
  // The set keeps a pair such as 2/17 once, so equal sizes mean no line came twice. With the count
  // of 1600 above, none is missing either.
  EXPECT_EQ(seen.size(), lines.size());
}

// A full disk takes part of a line: that part is taken back, so that the next
// line, once there is room, does not run on from half a line.
TEST(HostAuditLog, ALineTheDiskTakesOnlyPartOfIsTakenBack) {
  TemporaryDirectory dir;
  HostAuditLog log(AuditDestination::named(dir.file("audit.log")), identity());
  ASSERT_TRUE(log.record(AuditEvent::start));
  const std::string before = dir.read("audit.log");

  // A file size limit stands for the disk: a write past it is cut short.
  struct sigaction ignore {
  }, previous{};
  // SIGXFSZ ends the process by default; when it is ignored, the write returns an error that
  // record can handle.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // The file may grow by 20 bytes, far less than the line with its 200 x's, so the write stops
  // partway. Only the soft limit is lowered, which lets an ordinary user raise it again.
  limit.rlim_cur = before.size() + 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The result is kept and checked after the limit is lifted, since the limit holds for the whole
  // process, including test output sent to a file.
  const bool written = log.record(AuditEvent::run, {{"line", std::string(200, 'x')}});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(log.lastProblem(), "cannot write the audit record " + dir.file("audit.log") + ": File too large");
  EXPECT_EQ(dir.read("audit.log"), before);
  // The same log object goes on working after the failure and needs no reopening.
  ASSERT_TRUE(log.record(AuditEvent::end));
  const std::vector<std::string> lines = linesOf(dir.read("audit.log"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[1], ::testing::HasSubstr("]: end session="));
}

// A lock that is never let go (a writer stopped in the middle) holds up a
// line for a moment only; it is then written without the lock. A lock let go
// is not waited for at all.
TEST(HostAuditLog, ALockHeldForEverDoesNotHoldUpTheRecord) {
  TemporaryDirectory dir;
  // Waiting is counted on this clock, so the test can measure it without depending on real time.
  qv::testing::VirtualClock clock;
  HostAuditLog log(AuditDestination::named(dir.file("audit.log")), identity(), &clock);
  ASSERT_TRUE(log.record(AuditEvent::start));
  EXPECT_EQ(clock.elapsedMilliseconds(), 0u);
  // A second open of the file has a lock of its own, which conflicts with the log's even within
  // one process. Reading access is enough for flock.
  const int holder = ::open(dir.file("audit.log").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_TRUE(log.record(AuditEvent::end));
  ::close(holder);
  EXPECT_GT(clock.elapsedMilliseconds(), 0u) << "the lock was waited for";
  EXPECT_LE(clock.elapsedMilliseconds(), 5000u) << "but not for long";
  EXPECT_EQ(linesOf(dir.read("audit.log")).size(), 2u);
}

TEST(HostAuditLog, SyslogTakesLogonsAsAuthprivAndWhatRanAsUser) {
  HostAuditLog log(AuditDestination::named("syslog"), identity());
  std::vector<std::pair<int, std::string>> sent;
  // Takes the place of the real syslog call; the text arrives without time or program name.
  log.sendSyslogTo([&](int priority, const std::string& text) { sent.emplace_back(priority, text); });
  log.identifyBy([] { return AuditContext{"CLERK", ""}; });
  log.record(AuditEvent::logon, {{"level", "10"}});
  log.record(AuditEvent::logonFailed, {{"reason", "no password"}});
  log.record(AuditEvent::refused, {{"option", "-c"}});
  log.record(AuditEvent::run, {{"line", "ls"}});
  log.record(AuditEvent::start);
  // What administrators change: who may do what goes with the logons, the menus with what ran.
  log.record(AuditEvent::userChanged, {{"name", "JANE DOE"}, {"changed", "password"}});
  log.record(AuditEvent::settingChanged, {{"setting", "switch-8"}});
  log.record(AuditEvent::accessRefused, {{"what", "F3"}});
  log.record(AuditEvent::menuSaved, {{"operation", "edit-option"}});
  log.record(AuditEvent::menusImported, {{"files", "3"}});
  ASSERT_EQ(sent.size(), 10u);
  // A priority is a facility joined with a severity. The indexes follow the order of the record
  // calls, so an event inserted above shifts them. Failed and refused events go out as warnings,
  // the other LOG_AUTHPRIV ones as notices and the LOG_USER ones as info.
  EXPECT_EQ(sent[0].first, LOG_AUTHPRIV | LOG_NOTICE);
  EXPECT_EQ(sent[1].first, LOG_AUTHPRIV | LOG_WARNING);
  EXPECT_EQ(sent[2].first, LOG_AUTHPRIV | LOG_WARNING);
  EXPECT_EQ(sent[3].first, LOG_USER | LOG_INFO);
  EXPECT_EQ(sent[4].first, LOG_USER | LOG_INFO);
  EXPECT_EQ(sent[5].first, LOG_AUTHPRIV | LOG_NOTICE);
  EXPECT_EQ(sent[6].first, LOG_AUTHPRIV | LOG_NOTICE);
  EXPECT_EQ(sent[7].first, LOG_AUTHPRIV | LOG_WARNING);
  EXPECT_EQ(sent[8].first, LOG_USER | LOG_INFO);
  EXPECT_EQ(sent[9].first, LOG_USER | LOG_INFO);
  // The event's own fields come last, in the order given, and only the value with a space is
  // quoted. The context's place is empty, so there is no at= field.
  EXPECT_EQ(sent[5].second,
            "user-changed session=4711-Ab3xYz host=svc from=192.0.2.7 tty=pts/3 user=CLERK "
            "name=\"JANE DOE\" changed=password");
  // syslog stamps the time and the program itself.
  EXPECT_EQ(sent[0].second, "logon session=4711-Ab3xYz host=svc from=192.0.2.7 tty=pts/3 user=CLERK level=10");
}

}  // namespace
}  // namespace qv

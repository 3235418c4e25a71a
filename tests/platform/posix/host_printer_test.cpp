/*
 * Exercises a printer that sends jobs to a host file or, when the selected name begins with a bar,
 * to the standard input of a shell command. A job goes through select, startJob, write and endJob,
 * and is cancelled when it does not get through; the fixture's print does this in one go. Waiting
 * is in the caller's hands: write and endJob call a function that sleeps and says whether to go
 * on, and the fixture counts those calls, so a test can force a give-up after a known number.
 */
#include "platform/posix/host_printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/testing/scripted_machine.h"

namespace qv::testing {
namespace {

using namespace std::chrono_literals;

// What a report looks like to the printer: code page 437, form feed, CR LF.
const std::string reportBytes = "\f\r\n    CELL: 011101\r\n     PAD: \xCD\xCD Men\x81 \xFE\r\n";

struct HostPrinterTest : ::testing::Test {
  TemporaryDirectory dir;
  std::optional<std::string> savedEnvironment;
  int waits = 0;
  // The count runs on through all calls of one test, so this is a budget for the whole test: 1000
  // waits of 10 ms, about ten seconds.
  int waitLimit = 1000;

  void SetUp() override {
    // Copied before unsetenv, which may invalidate the pointer. The optional keeps a variable that
    // was unset apart from one set to nothing, so TearDown can restore either.
    if (const char* v = std::getenv("QV_PRINTER")) savedEnvironment = v;
    ::unsetenv("QV_PRINTER");
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  void TearDown() override {
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (savedEnvironment)
      ::setenv("QV_PRINTER", savedEnvironment->c_str(), 1);
    else
      ::unsetenv("QV_PRINTER");
  }
  // Waits 10 ms a time, until `waitLimit` waits have passed.
  Printer::KeepWaiting keepWaiting() {
    return [this] {
      std::this_thread::sleep_for(10ms);
      // With a limit of 5 the first four calls return true and the fifth false, so `waits` ends at
      // exactly 5.
      return ++waits < waitLimit;
    };
  }
  // One whole job; the result of the write, else that of the end.
  PrintResult print(HostPrinter& printer, const std::string& bytes) {
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
    // job goes on.
    if (printer.startJob() != printerstatus::ready) ADD_FAILURE() << "not ready: " << printer.destination();
    PrintResult result = printer.write(bytes, keepWaiting());
    if (result == PrintResult::done) result = printer.endJob(keepWaiting());
    if (result != PrintResult::done) printer.cancelJob();
    return result;
  }
  // The processes of a stopped command come to the test when their shell has
  // gone (it is their subreaper), and are reaped here at once.
  static bool gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      // Reaping comes first because kill with signal 0 still succeeds on a zombie. This takes any
      // child of the test process, so call it only when no job still needs its command's status.
      while (::waitpid(-1, nullptr, WNOHANG) > 0) {}
      if (::kill(pid, 0) != 0) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  pid_t pidIn(const std::string& name) {
    // Another process writes the number, so it may come late. After 200 tries of 10 ms, about two
    // seconds, an empty file gives 0, which is no usable process number.
    for (int i = 0; i < 200 && dir.read(name).empty(); ++i) std::this_thread::sleep_for(10ms);
    return static_cast<pid_t>(std::atoi(dir.read(name).c_str()));
  }
};

TEST_F(HostPrinterTest, AFileGetsTheBytesAppendedAsTheyAreAndIsTheUsersAlone) {
  HostPrinter printer;
  printer.select(dir.file("LPT1.PRN"));
  EXPECT_EQ(print(printer, reportBytes), PrintResult::done);
  EXPECT_EQ(print(printer, "second\r\n"), PrintResult::done);
  EXPECT_EQ(dir.read("LPT1.PRN"), reportBytes + "second\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("LPT1.PRN").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Sessions on one data directory share LPT1.PRN: a job that starts while
// another is printing waits for it, with the way out of any printer wait,
// so two reports never come out line by line into each other.
TEST_F(HostPrinterTest, JobsOfTwoSessionsOnOneFileComeOutOneAfterTheOther) {
  HostPrinter first, second;
  first.select(dir.file("LPT1.PRN"));
  second.select(dir.file("LPT1.PRN"));
  ASSERT_EQ(first.startJob(), printerstatus::ready);
  ASSERT_EQ(second.startJob(), printerstatus::ready);
  // Both jobs could start; it is the first write that takes the file, so the second job has its
  // wait in write and not in startJob.
  ASSERT_EQ(first.write("first 1\r\n", keepWaiting()), PrintResult::done);
  int secondWaited = 0;
  const Printer::KeepWaiting finishFirst = [&] {
    // Both printers run on one thread, so the first job can only finish from inside the second
    // one's wait. It does so on the first call alone, as its job is over afterwards.
    if (++secondWaited == 1) {
      EXPECT_EQ(first.write("first 2\r\n", keepWaiting()), PrintResult::done);
      EXPECT_EQ(first.endJob(keepWaiting()), PrintResult::done);
    }
    return secondWaited < 100;
  };
  EXPECT_EQ(second.write("second 1\r\n", finishFirst), PrintResult::done);
  EXPECT_EQ(second.write("second 2\r\n", keepWaiting()), PrintResult::done);
  EXPECT_EQ(second.endJob(keepWaiting()), PrintResult::done);
  // Without this the order of the lines could be right although the second job never had to wait.
  EXPECT_GE(secondWaited, 1);
  EXPECT_EQ(dir.read("LPT1.PRN"), "first 1\r\nfirst 2\r\nsecond 1\r\nsecond 2\r\n");

  // Given up while the other prints: nothing of it lands in theirs.
  ASSERT_EQ(first.startJob(), printerstatus::ready);
  ASSERT_EQ(second.startJob(), printerstatus::ready);
  ASSERT_EQ(first.write("third\r\n", keepWaiting()), PrintResult::done);
  EXPECT_EQ(second.write("never\r\n", [] { return false; }), PrintResult::gaveUp);
  second.cancelJob();
  EXPECT_EQ(first.endJob(keepWaiting()), PrintResult::done);
  EXPECT_EQ(dir.read("LPT1.PRN"), "first 1\r\nfirst 2\r\nsecond 1\r\nsecond 2\r\nthird\r\n");
}

TEST_F(HostPrinterTest, WithoutANameItIsLpt1PrnInTheCurrentDirectory) {
  HostPrinter printer;
  // No job is started here, so the test leaves no file in the current directory.
  printer.select("");
  EXPECT_EQ(printer.destination(), "LPT1.PRN");
}

TEST_F(HostPrinterTest, QvPrinterNamesAFileThatWinsOverTheSelectedNameEvenWithABar) {
  ::setenv("QV_PRINTER", dir.file("|env.prn").c_str(), 1);
  HostPrinter printer;
  // If this selection counted, the command would create `not-this`; that it is missing below shows
  // that the variable won.
  printer.select("|cat > " + dir.file("not-this"));
  EXPECT_EQ(print(printer, reportBytes), PrintResult::done);
  EXPECT_EQ(dir.read("|env.prn"), reportBytes);
  EXPECT_FALSE(dir.exists("not-this"));
}

TEST_F(HostPrinterTest, ACommandGetsTheBytesOnItsStandardInput) {
  HostPrinter printer;
  printer.select("|cat > '" + dir.file("out") + "'");
  EXPECT_EQ(print(printer, reportBytes), PrintResult::done);
  // Read straight after the job, so endJob must not return before the command has finished
  // writing.
  EXPECT_EQ(dir.read("out"), reportBytes);
}

TEST_F(HostPrinterTest, ACommandOfManyWordsAndAPipelineRunsThroughTheShell) {
  HostPrinter printer;
  printer.select("|tr a-z A-Z | cat > '" + dir.file("out") + "'");
  EXPECT_EQ(print(printer, "cell one\r\n"), PrintResult::done);
  EXPECT_EQ(dir.read("out"), "CELL ONE\r\n");
}

struct NotReadyCase {
  const char* name;
  std::string printer;  // $DIR for the test's directory
};
// Gives failure messages the case's name; without it gtest would dump the raw bytes of the struct.
void PrintTo(const NotReadyCase& c, std::ostream* os) { *os << c.name; }

class NotReadyPrinters : public HostPrinterTest, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(NotReadyPrinters, AreNotReadyAndOpenNoJob) {
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::string name = GetParam().printer;
  // Each case must contain $DIR: if find returned npos, replace would throw. "$DIR/fifo" becomes
  // the fifo made above.
  name.replace(name.find("$DIR"), 4, dir.path());
  HostPrinter printer;
  printer.select(name);
  // A plain blocking open of a fifo for writing waits for a reader, so for that case the test also
  // shows that startJob does not hang.
  EXPECT_NE(printer.startJob(), printerstatus::ready);
  EXPECT_EQ(printer.write("x", keepWaiting()), PrintResult::failed);
}

INSTANTIATE_TEST_SUITE_P(Names, NotReadyPrinters,
                         ::testing::Values(NotReadyCase{"AFileInADirectoryThatIsNotThere", "$DIR/missing/LPT1.PRN"},
                                           NotReadyCase{"ADirectory", "$DIR"},
                                           NotReadyCase{"AFifoThatNobodyReads", "$DIR/fifo"}),
                         [](const ::testing::TestParamInfo<NotReadyCase>& p) { return std::string(p.param.name); });

struct FailingCommand {
  const char* name;
  const char* command;
};
void PrintTo(const FailingCommand& c, std::ostream* os) { *os << c.name; }

class FailingCommands : public HostPrinterTest, public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(FailingCommands, AreReportedAsFailed) {
  HostPrinter printer;
  printer.select(GetParam().command);
  // More than a pipe holds, so that a command that stops reading is noticed while writing too.
  EXPECT_EQ(print(printer, std::string(1 << 20, 'x')), PrintResult::failed);
}

// Each case fails in its own way. `cat` takes every byte, so only the exit status tells; `head`
// ends with status 0 after 10 bytes, so only the broken pipe tells; `$$` is the shell itself,
// which dies by a signal and has no exit status.
INSTANTIATE_TEST_SUITE_P(Commands, FailingCommands,
                         ::testing::Values(FailingCommand{"ExitsWithAStatus", "|cat > /dev/null; exit 3"},
                                           FailingCommand{"IsNotThere", "|no-such-printer-command-here"},
                                           FailingCommand{"StopsReadingEarly", "|head -c 10 > /dev/null"},
                                           FailingCommand{"IsKilled", "|kill -9 $$"}),
                         [](const ::testing::TestParamInfo<FailingCommand>& p) { return std::string(p.param.name); });

// The pipeline is asked to end (SIGTERM), given a short grace and then
// killed, so that a command that ignores the request goes all the same.
TEST_F(HostPrinterTest, ACommandThatDoesNotReadIsWaitedForUntilTheCallerGivesUpAndIsThenStoppedWhole) {
  for (const char* ending : {"", "trap '' TERM; "}) {
    SCOPED_TRACE(ending);
    VirtualClock clock;
    // The grace before the kill is counted on this clock, which lets the test bound it below; the
    // waits in keepWaiting still take real time.
    HostPrinter printer(&clock);
    // Emptied for each round, or pidIn would return the process number of the round before.
    dir.write("pid", "");
    // `sleep` never reads, so the pipe fills and write has to wait. `exec` keeps the process
    // number, so the one in the file belongs to the second sleep, a later member of the pipeline
    // and not the shell that was started.
    printer.select("|sleep 30 | sh -c '" + std::string(ending) + "echo $$ > \"" + dir.file("pid") +
                   "\"; exec sleep 31'");
    ASSERT_EQ(printer.startJob(), printerstatus::ready);
    waits = 0;
    waitLimit = 5;
    EXPECT_EQ(printer.write(std::string(1 << 20, 'x'), keepWaiting()), PrintResult::gaveUp);
    EXPECT_EQ(waits, 5);
    // Fetched before the cancel, since a command stopped too early might never write its number.
    const pid_t inThePipeline = pidIn("pid");
    ASSERT_GT(inThePipeline, 0);
    printer.cancelJob();
    EXPECT_GT(clock.elapsedMilliseconds(), 0u) << "a grace before the kill";
    EXPECT_LE(clock.elapsedMilliseconds(), 2000u) << "but a short one";
    EXPECT_TRUE(gone(inThePipeline));
  }
}

TEST_F(HostPrinterTest, ACommandThatHangsAfterReadingIsWaitedForAtTheEndUntilTheCallerGivesUp) {
  HostPrinter printer;
  // `cat` ends only when its input is closed, so the number is written once endJob has begun. By
  // then every byte has been read and just the exit is outstanding.
  printer.select("|cat > /dev/null; echo $$ > '" + dir.file("pid") + "'; exec sleep 30");
  ASSERT_EQ(printer.startJob(), printerstatus::ready);
  ASSERT_EQ(printer.write(reportBytes, keepWaiting()), PrintResult::done);
  waitLimit = 20;
  EXPECT_EQ(printer.endJob(keepWaiting()), PrintResult::gaveUp);
  // The short report fits into the pipe, so write used none of the waits and all 20, about 200 ms,
  // belong to endJob.
  EXPECT_EQ(waits, 20);
  // No cancelJob comes before this: endJob itself must stop the command when the caller gives up.
  EXPECT_TRUE(gone(pidIn("pid")));
}

}  // namespace
}  // namespace qv::testing

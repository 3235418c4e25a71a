// What the record and the session directory add to a launcher cycle, piece
// by piece: one audit line appended to a file (opened, checked, written and
// closed, as each line is), one sent to syslog, a session directory made and
// removed (once a login), and the check qv makes of it at every start. The
// whole cycle with and without a record file is BM_RelaunchHop* in
// pty_session_bench.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "launcher/session_directory.h"
#include "platform/posix/host_audit_log.h"
#include "platform/private_directory.h"
#include "platform/testing/scripted_machine.h"

namespace {

using namespace qv;

AuditIdentity identity() { return AuditIdentity::ofThisProcess("qvl", "4711-Ab3xYz"); }

void recordLines(benchmark::State& state, HostAuditLog& log) {
  log.identifyBy([] { return AuditContext{"CLERK", "011203"}; });
  for (auto _ : state) {
    if (!log.record(AuditEvent::run, {{"line", "read -p \"Press Enter to return to the menus \" reply"}})) {
      state.SkipWithError("the line was not written");
    }
  }
}

void BM_AuditLineToAFile(benchmark::State& state) {
  testing::TemporaryDirectory dir;
  HostAuditLog log(AuditDestination::named(dir.file("audit.log")), identity());
  recordLines(state, log);
}
BENCHMARK(BM_AuditLineToAFile)->Unit(benchmark::kMicrosecond);

// Where no syslog daemon listens (no /dev/log) the line is lost at once.
void BM_AuditLineToSyslog(benchmark::State& state) {
  HostAuditLog log(AuditDestination::named("syslog"), identity());
  recordLines(state, log);
}
BENCHMARK(BM_AuditLineToSyslog)->Unit(benchmark::kMicrosecond);

void BM_SessionDirectoryMadeAndRemoved(benchmark::State& state) {
  testing::TemporaryDirectory dir;
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<SessionDirectory> session = SessionDirectory::create(dir.path(), error);
    if (!session) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_SessionDirectoryMadeAndRemoved)->Unit(benchmark::kMicrosecond);

void BM_SessionDirectoryCheckedByQv(benchmark::State& state) {
  testing::TemporaryDirectory dir;
  std::string error;
  std::unique_ptr<SessionDirectory> session = SessionDirectory::create(dir.path(), error);
  for (auto _ : state) {
    if (privateDirectoryProblem(session->path())) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_SessionDirectoryCheckedByQv)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

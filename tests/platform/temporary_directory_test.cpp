// The scratch directories of the tests and fuzz targets.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <string>

#include "platform/testing/scripted_machine.h"

namespace qv::testing {
namespace {

void ignoreTick(int) {}

// A fuzzer's timer interrupts system calls every so often; a copy must go on
// through that (copy_file gave up on EINTR and aborted a fuzz target).
TEST(TemporaryDirectoryTest, ACopyGoesOnThroughSignals) {
  TemporaryDirectory from, to;
  std::string bytes(4 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  from.write("BIG.DAT", bytes);
  struct sigaction tick {
  }, before{};
  tick.sa_handler = ignoreTick;  // no SA_RESTART: calls come back with EINTR
  ASSERT_EQ(::sigaction(SIGALRM, &tick, &before), 0);
  itimerval often{{0, 50}, {0, 50}}, off{};
  ::setitimer(ITIMER_REAL, &often, nullptr);
  bool same = true;
  for (int i = 0; i < 20 && same; ++i) {
    to.copyFrom(from.file("BIG.DAT"), "COPY.DAT");
    same = to.read("COPY.DAT") == bytes;
  }
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigaction(SIGALRM, &before, nullptr);
  EXPECT_TRUE(same);
  from.write("EMPTY.DAT", "");
  to.copyFrom(from.file("EMPTY.DAT"), "EMPTY.DAT");
  EXPECT_EQ(to.size("EMPTY.DAT"), 0);
}

}  // namespace
}  // namespace qv::testing

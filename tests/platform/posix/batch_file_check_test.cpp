/*
 * Checks how readBatchFile sorts what it finds at a path into absent, ready or refused, given the
 * uid the file must belong to. A ready file comes back with its bytes unchanged, line ends
 * included; a refused one comes back with a problem text and no bytes. Each test works in a
 * temporary directory of its own.
 */
#include "platform/batch_file_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using fixture::TempDir;

TEST(BatchFileCheck, AbsentIsNoBatchAndAPlainOwnFileIsRead) {
  TempDir dir;
  EXPECT_EQ(readBatchFile(dir / "QVEXEC.BAT", ::geteuid()).state, BatchFileState::absent);
  fixture::writeFile(dir / "QVEXEC.BAT", "@DIR\r\n", 0644);
  CheckedBatch batch = readBatchFile(dir / "QVEXEC.BAT", ::geteuid());
  EXPECT_EQ(batch.state, BatchFileState::ready);
  EXPECT_EQ(batch.bytes, "@DIR\r\n");
}

TEST(BatchFileCheck, RefusesWhatQvDoesNotWrite) {
  struct Case {
    const char* what;
    void (*make)(const TempDir&);
    const char* inProblem;
  };
  const Case cases[] = {
      {"symlink to an own file",
       [](const TempDir& d) {
         // The target is an own file with mode 0600, so the link itself is the ground for refusal.
         fixture::writeFile(d / "real.bat", "@touch ran\r\n", 0600);
         EXPECT_EQ(::symlink((d / "real.bat").c_str(), (d / "QVEXEC.BAT").c_str()), 0);
       },
       "symbolic link"},
      {"dangling symlink",
       [](const TempDir& d) { EXPECT_EQ(::symlink((d / "nowhere").c_str(), (d / "QVEXEC.BAT").c_str()), 0); },
       "symbolic link"},
      {"group-writable", [](const TempDir& d) { fixture::writeFile(d / "QVEXEC.BAT", "@touch ran\r\n", 0664); },
       "group or others"},
      {"world-writable", [](const TempDir& d) { fixture::writeFile(d / "QVEXEC.BAT", "@touch ran\r\n", 0606); },
       "group or others"},
      {"directory", [](const TempDir& d) { ::mkdir((d / "QVEXEC.BAT").c_str(), 0700); }, "not a regular file"},
      {"fifo", [](const TempDir& d) { ::mkfifo((d / "QVEXEC.BAT").c_str(), 0600); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    // Every case uses the name QVEXEC.BAT, so each needs a fresh directory.
    TempDir dir;
    c.make(dir);
    // A plain blocking open of the FIFO would wait for a writer, so for that case returning at all
    // is part of the check.
    CheckedBatch batch = readBatchFile(dir / "QVEXEC.BAT", ::geteuid());
    EXPECT_EQ(batch.state, BatchFileState::refused) << c.what;
    EXPECT_NE(batch.problem.find(c.inProblem), std::string::npos) << c.what << ": " << batch.problem;
    EXPECT_TRUE(batch.bytes.empty()) << c.what;
  }
}

TEST(BatchFileCheck, RefusesAFileOfAnotherUser) {
  TempDir dir;
  fixture::writeFile(dir / "QVEXEC.BAT", "@touch ran\r\n", 0644);
  // Giving a file away needs root, so this half is left out for other users.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir / "QVEXEC.BAT").c_str(), 65534, 65534), 0);
    CheckedBatch batch = readBatchFile(dir / "QVEXEC.BAT", 0);
    EXPECT_EQ(batch.state, BatchFileState::refused);
    EXPECT_NE(batch.problem.find("another user"), std::string::npos) << batch.problem;
  }
  // Whoever runs the tests: the file is ours, so it is another user's for any other uid.
  CheckedBatch batch = readBatchFile(dir / "QVEXEC.BAT", ::geteuid() + 1);
  // After the chown above, a run as root asks for uid 1 and finds 65534, so the file is still
  // foreign.
  EXPECT_EQ(batch.state, BatchFileState::refused);
  EXPECT_NE(batch.problem.find("another user"), std::string::npos) << batch.problem;
}

}  // namespace
}  // namespace qv

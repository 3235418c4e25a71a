#include "platform/data_directory_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "launcher/launcher_fixtures.h"

namespace qv {
namespace {

using fixture::TempDir;

class DataDirectoryCheck : public ::testing::Test {
 protected:
  DataDirectoryCheck() {
    fixture::writeFile(dir / "QV.USR", "", 0600);
    fixture::writeFile(dir / "QV011.MOD", "", 0644);
    fixture::writeFile(dir / "DRV.LST", "", 0644);
  }
  std::optional<std::string> check() { return checkDataDirectory(dir.path(), ::geteuid()); }
  TempDir dir, elsewhere;
};

TEST_F(DataDirectoryCheck, APrivateDirectoryPasses) {
  EXPECT_EQ(check(), std::nullopt);
  // What the batches leave there is theirs: a user's umask may well be 002.
  fixture::writeFile(dir / "MARK1.TXT", "", 0666);
  EXPECT_EQ(check(), std::nullopt);
}

// Anyone who may write there could plant a menu file whose commands the next
// run executes.
TEST_F(DataDirectoryCheck, WhatOthersMayWriteIsRefusedWithItsRemedy) {
  struct Case {
    const char* name;  // "" for the directory itself
    mode_t mode;
  };
  const Case cases[] = {{"", 0777}, {"", 01777}, {"", 0770}, {"QV011.MOD", 0666}, {"qv.usr", 0620}, {"DRV.LST", 0646}};
  for (const Case& c : cases) {
    const std::string path = std::string(c.name).empty() ? dir.path() : dir / c.name;
    fixture::writeFile(dir / "qv.usr", "", 0600);  // a second name the system finds without regard to case
    ::chmod(path.c_str(), c.mode);
    std::optional<std::string> problem = check();
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(problem->rfind(path + " may be written by the group or others (mode ", 0), 0u) << *problem;
    EXPECT_NE(problem->find("chmod go-w '" + path + "'"), std::string::npos) << *problem;
    ::chmod(path.c_str(), std::string(c.name).empty() ? 0700 : 0600);
  }
}

TEST_F(DataDirectoryCheck, ALinkLeadingToAFileOthersMayWriteIsRefused) {
  fixture::writeFile(elsewhere / "help", "", 0644);
  ASSERT_EQ(::symlink((elsewhere / "help").c_str(), (dir / "QV.HLP").c_str()), 0);
  ASSERT_EQ(::symlink((elsewhere / "gone").c_str(), (dir / "QV01.BOD").c_str()), 0);  // qv replaces it
  EXPECT_EQ(check(), std::nullopt);
  ::chmod((elsewhere / "help").c_str(), 0666);
  std::optional<std::string> problem = check();
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->rfind((dir / "QV.HLP") + " (a link to " + (elsewhere / "help") + ") may be written", 0), 0u)
      << *problem;
}

TEST_F(DataDirectoryCheck, WhatBelongsToAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ASSERT_EQ(::chown((dir / "QV011.MOD").c_str(), 65534, 65534), 0);
  std::optional<std::string> problem = check();
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, (dir / "QV011.MOD") +
                          " belongs to another user (uid 65534), not to you or root; refused. "
                          "Mend it with: chown root '" +
                          (dir / "QV011.MOD") + "', or remove it");
  ::unlink((dir / "QV011.MOD").c_str());
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  problem = check();
  ASSERT_TRUE(problem);
  // Root is pointed to the account, not told to take its directory away from it.
  EXPECT_EQ(*problem, dir.path() +
                          " belongs to another user (uid 65534), not to you or root; refused. "
                          "Run qvl as its owner: runuser -u nobody -- qvl ...");
}

}  // namespace
}  // namespace qv

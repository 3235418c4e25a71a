/*
 * Runs privateDirectoryProblem on real entries under a temporary root: a good directory gives
 * nullopt, a bad one a sentence naming the path at fault.
 */
#include "platform/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::TemporaryDirectory;

// What qv accepts as its session directory from QV_SESSION.
TEST(PrivateDirectory, OnlyOursClosedToOthersInADirectoryOthersCannotWrite) {
  TemporaryDirectory root;
  ::chmod(root.path().c_str(), 0700);
  // The umask cuts the mode given to mkdir, so the chmod sets the exact bits, 0770 included.
  auto make = [&](const std::string& name, mode_t mode) {
    ::mkdir(root.file(name).c_str(), 0700);
    ::chmod(root.file(name).c_str(), mode);
    return root.file(name);
  };
  const std::string good = make("good", 0700);
  EXPECT_EQ(privateDirectoryProblem(good), std::nullopt);

  // The link leads to the directory that has just passed, so it is refused for being a link.
  EXPECT_EQ(::symlink(good.c_str(), root.file("link").c_str()), 0);
  root.write("file", "");
  const std::string open = make("open", 0750);
  // inner is itself 0700; the refusal comes from its parent's group write bit and names the
  // parent.
  const std::string shared = make("shared", 0770);
  ::mkdir((shared + "/inner").c_str(), 0700);
  struct Case {
    std::string path, problem;
  } cases[] = {
      {"relative", "relative is not an absolute path"},
      {root.file("missing"), root.file("missing") + " does not exist"},
      {root.file("file"), root.file("file") + " is not a directory"},
      {root.file("link"), root.file("link") + " is not a directory"},
      {open, open + " is open to the group or others"},
      {shared + "/inner", shared + " may be written by the group or others"},
  };
  for (const Case& c : cases) EXPECT_EQ(privateDirectoryProblem(c.path), c.problem) << c.path;
}

}  // namespace
}  // namespace qv

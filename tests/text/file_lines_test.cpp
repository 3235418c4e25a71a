/*
 * Checks that a disk error while a file is being read comes out of readFileLines as a RuntimeError
 * carrying the same code.
 */
#include "text/file_lines.h"

#include <gtest/gtest.h>

#include "platform/run_end.h"
#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

TEST(FileLines, AReadErrorInsideAMasterFileEndsTheRunWithItsCode) {
  ScriptedMachine machine;
  machine.ownDirectory->write("QV.IDF", "[IDF]\r\n");
  machine.disk.failNext(testing::ScriptedDisk::Operation::read, dos::generalFailure);
  std::vector<std::string> lines;
  try {
    readFileLines(machine.disk, "QV.IDF", 80, lines);
    // Without this line a normal return would pass, as nothing else would be checked.
    ADD_FAILURE() << "the run went on";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, dos::generalFailure);
  }
}

}  // namespace
}  // namespace qv

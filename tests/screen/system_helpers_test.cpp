/*
 * Checks small helpers that ask the scripted disk, DOS, memory budget and video for one figure
 * each. The file helpers also report through a result code, which tells a failure from a plain 0
 * or false.
 */
#include "screen/system_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/scripted_machine.h"

namespace qv {
namespace {

using testing::ScriptedMachine;

TEST(SystemHelpers, CountLinesAndFileExists) {
  ScriptedMachine machine;
  machine.ownDirectory->write("THREE.TXT", "one\r\n\r\nthree\r\n");
  std::filesystem::create_directory(machine.ownDirectory->file("SUBDIR"));
  // Starts at a value that is not the expected one, so the checks prove the call wrote it.
  DosError result = 99;
  // The file has three lines, but the blank one is not counted.
  EXPECT_EQ(countLines(machine.disk, "THREE.TXT", result), 2);
  EXPECT_EQ(result, dos::ok);
  EXPECT_EQ(countLines(machine.disk, "NONE.TXT", result), 0);
  EXPECT_EQ(result, dos::fileNotFound);

  EXPECT_TRUE(fileExists(machine.disk, "three.txt", result));
  EXPECT_EQ(result, dos::ok);
  EXPECT_FALSE(fileExists(machine.disk, "NONE.TXT", result));
  EXPECT_EQ(result, dos::fileNotFound);
  // A directory does not count as a file, and the code says so too.
  EXPECT_FALSE(fileExists(machine.disk, "SUBDIR", result));
  EXPECT_NE(result, dos::ok);
}

TEST(SystemHelpers, MachineFigures) {
  ScriptedMachine machine;
  machine.dos.setVersion(3, 30);
  EXPECT_DOUBLE_EQ(dosVersion(machine.dos), 3.30);
  // The disk counts drives from 0, the helper from 1.
  EXPECT_EQ(currentDriveNumber(machine.disk), machine.disk.currentDrive() + 1);
  MemoryBudget memory(1000);
  auto block = memory.allocate(300);
  EXPECT_EQ(freeMemory(memory), 700);
  block.release();
  EXPECT_EQ(freeMemory(memory), 1000);
  setVideoMode(machine.video, 7);
  EXPECT_EQ(machine.video.videoMode(), 7);
  EXPECT_EQ(machine.video.modeSets(), 1);
}

}  // namespace
}  // namespace qv

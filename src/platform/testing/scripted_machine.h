#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/machine.h"

namespace qv::testing {

// Thrown when the system waits for input that the script does not hold, so a
// test fails at once instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the system waits for input the script does not hold") {}
};

// A clock that only moves when the system waits: pause() and every empty poll.
class VirtualClock : public Clock {
 public:
  DosDate date() override;
  DosTime time() override;
  void pause(std::uint32_t milliseconds) override {
    if (onPause) onPause(milliseconds);
    advance(milliseconds);
  }
  // Called at the start of every pause, e.g. to look at a box that is only
  // on the screen while the system waits.
  std::function<void(std::uint32_t)> onPause;

  void advance(std::uint64_t milliseconds) { now_ += milliseconds; }
  void set(int year, int month, int day, int hour, int minute, int second);
  void setTime(int hour, int minute, int second);
  std::uint64_t elapsedMilliseconds() const { return now_ - start_; }
  std::uint64_t now() const { return now_; }

 private:
  // Milliseconds since 1980-01-01 00:00:00 local.
  std::uint64_t start_ = 0;
  std::uint64_t now_ = 0;
};

// The host's disk on a temporary directory, with fault injection.
class ScriptedDisk : public Disk {
 public:
  // createPrivate fails as a create.
  enum class Operation { create, open, read, write, seek, close, erase, rename, replace, flush, findFirst, lock };
  explicit ScriptedDisk(const std::string& root);

  // The next call of the operation (optionally only for a name) fails with the error.
  void failNext(Operation operation, DosError error, std::string name = {});
  // The same after `passing` such calls have gone through.
  void failLater(Operation operation, DosError error, int passing);
  // Searches that start at the drive's root (\X, C:\X) look in the temporary
  // directory instead of the host's root, so that a test lays out a whole drive.
  void searchDriveInDirectory(bool on) { driveInDirectory_ = on; }
  // The directory at `path` ("UTIL/MNT", from the temporary directory) is
  // found as the top of another file system.
  void otherFileSystemAt(const std::string& path) { otherFileSystems_.insert(path); }

  // Another session takes the shared-files lock of the directory now, for
  // real. The next time the system asks for the lock it waits: `meanwhile`
  // runs (that session's work, done while it holds the lock), then the other
  // session lets go and the system gets the lock.
  void holdLockAsAnotherSession(std::function<void()> meanwhile);
  // How often the system waited for another session's lock.
  int lockWaits() const { return lockWaits_; }
  const std::string& root() const { return root_; }
  bool holdsSharedFilesLock() const { return lockDepth_ > 0; }

  DosError create(const std::string& name, FileHandle& handle) override;
  DosError createPrivate(const std::string& name, FileHandle& handle) override;
  DosError open(const std::string& name, OpenMode mode, FileHandle& handle) override;
  DosError read(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) override;
  DosError write(FileHandle handle, const void* buffer, std::uint32_t count) override;
  DosError seek(FileHandle handle, std::uint32_t position) override;
  DosError fileSize(FileHandle handle, std::uint32_t& size) override { return disk_->fileSize(handle, size); }
  DosError flush(FileHandle handle) override;
  DosError close(FileHandle handle) override;
  DosError erase(const std::string& name) override;
  DosError rename(const std::string& from, const std::string& to) override;
  DosError replace(const std::string& from, const std::string& to) override;
  DosError flushDirectory() override { return disk_->flushDirectory(); }
  DosError findFirst(const std::string& pattern, std::uint8_t attributes, FoundFile& found) override;
  DosError findNext(FoundFile& found) override;
  std::string currentDirectory() override { return disk_->currentDirectory(); }
  std::uint8_t currentDrive() override { return disk_->currentDrive(); }
  DosError lockSharedFiles() override;
  void unlockSharedFiles() override;

 private:
  struct Fault {
    Operation operation;
    DosError error;
    std::string name;
    int passing = 0;
  };
  std::optional<DosError> takeFault(Operation operation, const std::string& name);
  void markOtherFileSystem(FoundFile& found) const;
  std::vector<Fault> faults_;
  bool driveInDirectory_ = false;
  std::set<std::string> otherFileSystems_;
  std::string searchedDirectory_;
  std::string root_;
  std::unique_ptr<Disk> disk_;  // the host's
  int lockDepth_ = 0;
  std::unique_ptr<Disk> otherSession_;
  std::function<void()> meanwhile_;
  int lockWaits_ = 0;
};

// Keys and mouse events the test has lined up, in order.
class InputScript : public Keyboard, public Mouse {
 public:
  explicit InputScript(VirtualClock& clock) : clock_(clock) {}

  // Script building.
  void type(const std::string& text);  // ordinary characters, code page 437 bytes
  void byte(std::uint8_t value);
  void extended(std::uint8_t scanCode);   // 0, then the scan code
  void idle(std::uint64_t milliseconds);  // no key until this much time has passed
  // A press or a wheel notch at a cell, as nextEvent() hands it out.
  void click(int column, int row, MouseEvent::Kind kind = MouseEvent::Kind::leftButton);
  bool empty() const { return steps_.empty(); }
  void setMousePresent(bool present) { mousePresent_ = present; }
  // How many empty polls in a row (virtual milliseconds) count as the system
  // waiting for input the script does not hold; ten minutes unless set.
  void giveUpAfter(std::uint64_t emptyPolls) { emptyPollLimit_ = emptyPolls; }

  // Keyboard
  bool keyWaiting() override;
  std::uint8_t readByte() override;
  void flush() override;
  // Advances the clock until a key (or, with `mouse`, a mouse step) is next or the deadline has come.
  bool waitForKey(Deadline deadline, Clock& clock, Mouse* mouse) override;
  // Mouse
  bool reset() override { return mousePresent_; }
  std::optional<MouseEvent> nextEvent() override;
  bool eventWaiting() override;

  // Called whenever the system takes a key byte, to look at the screen it waits on.
  std::function<void()> onKeyRead;

 private:
  enum class Kind { key, idle, click };
  struct Step {
    Kind kind;
    std::uint8_t key = 0;
    std::uint64_t milliseconds = 0;
    MouseEvent event{};
  };
  bool mouseNext() const { return !steps_.empty() && steps_.front().kind == Kind::click; }
  void settleIdle();
  void emptyPoll();
  void countEmptyPoll();

  VirtualClock& clock_;
  std::deque<Step> steps_;
  std::optional<std::uint64_t> idleUntil_;
  std::uint64_t emptyPolls_ = 0;
  std::uint64_t emptyPollLimit_ = 600000;
  bool mousePresent_ = true;
};

enum class Adapter { mda, cga, egaColour, egaMono, mcga, vga };

class ScriptedVideo : public VideoMemory, public VideoBios {
 public:
  ScriptedVideo();
  // VideoMemory
  std::uint8_t* bytes() override { return cells_.data(); }
  void setCursor(int column, int row) override {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  void cursor(int& column, int& row) const override {
    column = cursorColumn_;
    row = cursorRow_;
  }
  void showCursor(bool shown) override { cursorShown_ = shown; }
  bool cursorShown() const { return cursorShown_; }
  void waitRetrace() override { ++retraceWaits_; }
  // VideoBios
  std::uint8_t videoMode() override { return mode_; }
  void setVideoMode(std::uint8_t mode) override;
  bool videoStateSizeAnswered() override { return adapter_ == Adapter::vga; }
  bool displayCombinationAnswered() override { return adapter_ == Adapter::mcga; }
  EgaInformation egaInformation() override;
  void setPaletteRegister(std::uint8_t index, std::uint8_t value) override { palette_[index & 15] = value; }

  void play(Adapter adapter, std::uint8_t mode);

  // What a person sees.
  std::string row(int r) const;       // UTF-8
  std::string rowBytes(int r) const;  // code page 437
  std::string text(int column, int r, int width) const;
  std::uint8_t attr(int column, int r) const { return cells_[VideoMemory::offset(column, r) + 1]; }
  std::uint8_t character(int column, int r) const { return cells_[VideoMemory::offset(column, r)]; }
  std::string screen() const;  // all 25 rows, UTF-8, one per line
  // Every cell, characters and attributes, to compare whole screens.
  std::array<std::uint8_t, videoBytes> cells() const { return cells_; }
  const std::array<std::uint8_t, 16>& palette() const { return palette_; }
  int modeSets() const { return modeSets_; }
  long retraceWaits() const { return retraceWaits_; }

 private:
  std::array<std::uint8_t, videoBytes> cells_{};
  std::array<std::uint8_t, 16> palette_{};
  Adapter adapter_ = Adapter::vga;
  std::uint8_t mode_ = 3;
  int cursorColumn_ = 1, cursorRow_ = 1;
  bool cursorShown_ = false;
  int modeSets_ = 0;
  long retraceWaits_ = 0;
};

class ScriptedDos : public Dos {
 public:
  DosVersionNumber version() override { return version_; }
  void disableBreak() override { breakDisabled = true; }
  void restoreBreak() override { breakDisabled = false; }
  void setVersion(std::uint8_t major, std::uint8_t minor) { version_ = {major, minor}; }
  bool breakDisabled = false;

 private:
  DosVersionNumber version_{5, 0};
};

class ScriptedPrograms : public Programs {
 public:
  struct Run {
    std::string path;
    std::string commandTail;
  };
  DosError run(const std::string& path, const std::string& commandTail) override;
  std::vector<Run> runs;
  DosError result = dos::ok;
  std::function<void(const Run&)> onRun;  // e.g. the program draws on the screen
};

// A printer that takes every byte into `output`, or, as a test sets it, is not
// ready, refuses bytes after a number of them, stalls, or ends its job badly.
class ScriptedPrinter : public Printer {
 public:
  void select(const std::string& name) override { selected = name; }
  std::uint8_t startJob() override {
    jobOpen = statusByte == printerstatus::ready;
    if (jobOpen) ++jobs;
    return statusByte;
  }
  PrintResult write(const std::string& bytes, const KeepWaiting& keepWaiting) override {
    if (!jobOpen) return PrintResult::failed;
    while (stalled) {
      if (!keepWaiting()) return PrintResult::gaveUp;
    }
    if (output.size() + bytes.size() > refuseAfter) {
      output += bytes.substr(0, refuseAfter > output.size() ? refuseAfter - output.size() : 0);
      return PrintResult::failed;
    }
    output += bytes;
    return PrintResult::done;
  }
  PrintResult endJob(const KeepWaiting&) override {
    if (!jobOpen) return PrintResult::failed;
    jobOpen = false;
    return endsBadly ? PrintResult::failed : PrintResult::done;
  }
  void cancelJob() override {
    if (jobOpen) ++cancelled;
    jobOpen = false;
  }

  std::uint8_t statusByte = printerstatus::ready;
  std::string selected;
  std::string output;
  std::size_t refuseAfter = std::string::npos;
  bool stalled = false;
  bool endsBadly = false;
  bool jobOpen = false;
  int jobs = 0;
  int cancelled = 0;
};

class ScriptedSpeaker : public Speaker {
 public:
  struct Sound {
    std::uint32_t hertz;  // 0 for silence
    std::uint32_t milliseconds;
  };
  explicit ScriptedSpeaker(VirtualClock& clock) : clock_(clock) {}
  void tone(std::uint32_t hertz, std::uint32_t milliseconds) override {
    sounds.push_back({hertz, milliseconds});
    clock_.advance(milliseconds);
  }
  void silence(std::uint32_t milliseconds) override {
    sounds.push_back({0, milliseconds});
    clock_.advance(milliseconds);
  }
  int tones() const {
    int n = 0;
    for (const Sound& s : sounds) n += s.hertz != 0;
    return n;
  }
  std::vector<Sound> sounds;

 private:
  VirtualClock& clock_;
};

// Keeps the lines of the audit record to be looked at, or refuses them as a
// record that cannot be written does.
class ScriptedAuditLog : public AuditLog {
 public:
  std::vector<AuditLine> lines;
  bool refusing = false;
  // Each line as "event user=NAME at=LLPBOO key=value ...", values as they are, one per line.
  std::string text() const;

 protected:
  bool write(const AuditLine& line) override {
    if (refusing) return false;
    lines.push_back(line);
    return true;
  }
};

// A fresh temporary directory, removed again with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Host-side helpers for fixtures and checks.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  long size(const std::string& name) const;  // -1 when missing
  void copyFrom(const std::string& hostPath, const std::string& name) const;

 private:
  std::string path_;
};

// The whole scripted machine on a temporary data directory.
class ScriptedMachine {
 public:
  ScriptedMachine();
  explicit ScriptedMachine(const std::string& dataDirectory);
  Machine machine();
  // From now on the machine runs as one login under the launcher: its batch
  // file and its current-user slot go to a private directory of its own.
  void startSession();

  VirtualClock clock;
  InputScript input{clock};
  ScriptedVideo video;
  ScriptedDos dos;
  ScriptedPrograms programs;
  ScriptedPrinter printer;
  ScriptedSpeaker speaker{clock};
  ScriptedAuditLog audit;
  std::optional<TemporaryDirectory> ownDirectory;
  std::string directory;
  ScriptedDisk disk;
  std::optional<TemporaryDirectory> sessionDirectory;
  std::optional<ScriptedDisk> session;
};

}  // namespace qv::testing

/*
 * Plays the machine's devices for tests. Input comes from a queue of steps, disk calls pass a list
 * of planned faults before or after reaching a real directory, and video, programs and audit lines
 * are kept in memory to be checked. Input and speaker share one VirtualClock, which moves only
 * when something waits, polls or sounds, or when a test moves it, so long waits cost no real time.
 * ScriptedMachine owns the devices, and machine() hands them out together.
 */
#include "platform/testing/scripted_machine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/host_machine.h"

namespace qv::testing {

namespace {

constexpr std::uint64_t msPerDay = 86400000ULL;

// Days since 1980-01-01 for a civil date.
std::int64_t daysFromCivil(int y, int m, int d) {
  // Years run from March here, so that the leap day is the last day of its year and month lengths
  // need no special case.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  // For 1980-01-01 the year is 379 of era 4 and doy is 306, which makes doe 138732 and the result
  // 0.
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468 - 3652;  // 3652 days from 1970 to 1980
}

// The inverse of daysFromCivil: day 59 gives 1980-02-29.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468 + 3652;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out leap days before dividing. For 1980-02-29 doe is 138791, which
  // divided by 365 alone would give year 380 of the era instead of 379.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + static_cast<int>(era) * 400 + (m <= 2);
}

}  // namespace

// --- VirtualClock

DosDate VirtualClock::date() {
  std::int64_t days = static_cast<std::int64_t>(now_ / msPerDay);
  int y, m, d;
  civilFromDays(days, y, m, d);
  DosDate date;
  date.year = static_cast<std::uint16_t>(y);
  date.month = static_cast<std::uint8_t>(m);
  date.day = static_cast<std::uint8_t>(d);
  date.weekday = static_cast<std::uint8_t>((days + 2) % 7);  // 1980-01-01 was a Tuesday
  return date;
}

DosTime VirtualClock::time() {
  std::uint64_t ms = now_ % msPerDay;
  DosTime time;
  time.hour = static_cast<std::uint8_t>(ms / 3600000);
  time.minute = static_cast<std::uint8_t>(ms / 60000 % 60);
  time.second = static_cast<std::uint8_t>(ms / 1000 % 60);
  // 1234 ms past midnight reads as 1 second and 23 hundredths.
  time.hundredths = static_cast<std::uint8_t>(ms / 10 % 100);
  return time;
}

// The date must not lie before 1980, because now_ is unsigned and counts from there. Elapsed time
// starts again from 0.
void VirtualClock::set(int year, int month, int day, int hour, int minute, int second) {
  now_ = static_cast<std::uint64_t>(daysFromCivil(year, month, day)) * msPerDay +
         static_cast<std::uint64_t>((hour * 3600 + minute * 60 + second)) * 1000;
  start_ = now_;
}

// Stays on the same day and leaves start_ alone, so a jump forward counts as elapsed time.
void VirtualClock::setTime(int hour, int minute, int second) {
  std::uint64_t day = now_ / msPerDay;
  now_ = day * msPerDay + static_cast<std::uint64_t>((hour * 3600 + minute * 60 + second)) * 1000;
}

// --- ScriptedDisk

ScriptedDisk::ScriptedDisk(const std::string& root) : root_(root), disk_(makeHostDisk(root)) {}

void ScriptedDisk::failNext(Operation operation, DosError error, std::string name) {
  faults_.push_back({operation, error, std::move(name)});
}

void ScriptedDisk::failLater(Operation operation, DosError error, int passing) {
  faults_.push_back({operation, error, {}, passing});
}

// Looks for the first planned fault that fits the call, in the order they were planned, and uses
// it up. After failLater with 2 passing, two calls go through, the third fails and the fourth goes
// through again.
std::optional<DosError> ScriptedDisk::takeFault(Operation operation, const std::string& name) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->operation != operation) continue;
    if (!it->name.empty() && !name.empty()) {
      if (!sameWithoutCase(it->name, name)) continue;
    } else if (!it->name.empty()) {
      // A fault planned for a name does not fire on calls that carry none, such as read or write.
      continue;
    }
    if (it->passing > 0) {
      --it->passing;
      // The search ends here, so a later fault for the same operation neither fires nor counts
      // down on this call.
      return std::nullopt;
    }
    DosError error = it->error;
    faults_.erase(it);
    return error;
  }
  return std::nullopt;
}

DosError ScriptedDisk::create(const std::string& name, FileHandle& handle) {
  if (auto fault = takeFault(Operation::create, name)) {
    // The host's disk is not asked, so the caller's handle is reset rather than left with an old
    // value.
    handle = FileHandle{};
    return *fault;
  }
  return disk_->create(name, handle);
}
DosError ScriptedDisk::createPrivate(const std::string& name, FileHandle& handle) {
  if (auto fault = takeFault(Operation::create, name)) {
    handle = FileHandle{};
    return *fault;
  }
  return disk_->createPrivate(name, handle);
}
DosError ScriptedDisk::open(const std::string& name, OpenMode mode, FileHandle& handle) {
  if (auto fault = takeFault(Operation::open, name)) {
    handle = FileHandle{};
    return *fault;
  }
  return disk_->open(name, mode, handle);
}
DosError ScriptedDisk::read(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
  if (auto fault = takeFault(Operation::read, {})) {
    got = 0;
    return *fault;
  }
  return disk_->read(handle, buffer, count, got);
}
DosError ScriptedDisk::write(FileHandle handle, const void* buffer, std::uint32_t count) {
  if (auto fault = takeFault(Operation::write, {})) return *fault;
  return disk_->write(handle, buffer, count);
}
DosError ScriptedDisk::seek(FileHandle handle, std::uint32_t position) {
  if (auto fault = takeFault(Operation::seek, {})) return *fault;
  return disk_->seek(handle, position);
}
DosError ScriptedDisk::flush(FileHandle handle) {
  if (auto fault = takeFault(Operation::flush, {})) return *fault;
  return disk_->flush(handle);
}
DosError ScriptedDisk::close(FileHandle handle) {
  // The host's file is closed first even when a fault is planned, so a scripted failure leaves no
  // file open behind it.
  DosError error = disk_->close(handle);
  if (auto fault = takeFault(Operation::close, {})) return *fault;
  return error;
}
DosError ScriptedDisk::erase(const std::string& name) {
  if (auto fault = takeFault(Operation::erase, name)) return *fault;
  return disk_->erase(name);
}
DosError ScriptedDisk::rename(const std::string& from, const std::string& to) {
  // The fault's name is matched against the new name, not the old one; replace does the same.
  if (auto fault = takeFault(Operation::rename, to)) return *fault;
  return disk_->rename(from, to);
}
DosError ScriptedDisk::replace(const std::string& from, const std::string& to) {
  if (auto fault = takeFault(Operation::replace, to)) return *fault;
  return disk_->replace(from, to);
}
DosError ScriptedDisk::findFirst(const std::string& pattern, std::uint8_t attributes, FoundFile& found) {
  // The fault sees the pattern as the system gave it, before the drive and root are taken off.
  if (auto fault = takeFault(Operation::findFirst, pattern)) return *fault;
  std::string path = pattern;
  if (driveInDirectory_) {
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    // "C:\UTIL\*.*" becomes "UTIL\*.*"; a path of nothing but slashes becomes empty.
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) path.erase(0, path.find_first_not_of("\\/"));
  }
  const std::string::size_type slash = path.find_last_of("\\/");
  // Remembered for findNext, which gets no pattern. After a search for "UTIL\*.*" a found MNT is
  // looked up as "UTIL/MNT", the form that otherFileSystemAt takes.
  searchedDirectory_ = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::replace(searchedDirectory_.begin(), searchedDirectory_.end(), '\\', '/');
  const DosError error = disk_->findFirst(path, attributes, found);
  if (!error) markOtherFileSystem(found);
  return error;
}

DosError ScriptedDisk::findNext(FoundFile& found) {
  const DosError error = disk_->findNext(found);
  if (!error) markOtherFileSystem(found);
  return error;
}

void ScriptedDisk::markOtherFileSystem(FoundFile& found) const {
  const std::string path = (searchedDirectory_.empty() ? "" : searchedDirectory_ + "/") + found.hostName;
  if ((found.attributes & fileattr::directory) && otherFileSystems_.count(path)) found.otherFileSystem = true;
}

void ScriptedDisk::holdLockAsAnotherSession(std::function<void()> meanwhile) {
  // A second disk object on the same directory takes the lock, so the contention is between two
  // real holders.
  otherSession_ = makeHostDisk(root_);
  if (otherSession_->lockSharedFiles() != dos::ok) throw std::runtime_error("the other session cannot take the lock");
  meanwhile_ = std::move(meanwhile);
}

DosError ScriptedDisk::lockSharedFiles() {
  // A nested request, made while the system already holds the lock, does not wait for the other
  // session.
  if (otherSession_ && !holdsSharedFilesLock()) {
    ++lockWaits_;
    // Taken out and cleared before it runs, so that a lock asked for from inside it cannot run it
    // a second time.
    std::function<void()> meanwhile = std::move(meanwhile_);
    meanwhile_ = {};
    if (meanwhile) meanwhile();
    otherSession_.reset();  // its lock goes with it
  }
  // A planned lock fault comes after the wait, so the other session has done its work and let go
  // by then.
  if (auto fault = takeFault(Operation::lock, {})) return *fault;
  const DosError error = disk_->lockSharedFiles();
  if (!error) ++lockDepth_;
  return error;
}

void ScriptedDisk::unlockSharedFiles() {
  if (lockDepth_ > 0) --lockDepth_;
  disk_->unlockSharedFiles();
}

// --- InputScript

void InputScript::type(const std::string& text) {
  for (char c : text) byte(static_cast<std::uint8_t>(c));
}
void InputScript::byte(std::uint8_t value) { steps_.push_back({Kind::key, value}); }
void InputScript::extended(std::uint8_t scanCode) {
  byte(0);
  byte(scanCode);
}
void InputScript::idle(std::uint64_t milliseconds) {
  Step step{Kind::idle};
  step.milliseconds = milliseconds;
  steps_.push_back(step);
}
void InputScript::click(int column, int row, MouseEvent::Kind kind) {
  Step step{Kind::click};
  step.event = MouseEvent{kind, column, row};
  steps_.push_back(step);
}

// An idle step starts when it is first seen at the front, not when it was scripted. Seen at 1000,
// idle(500) ends at 1500. If a pause has carried the clock to 3000 before the next look, an
// idle(200) behind it runs from there to 3200.
void InputScript::settleIdle() {
  while (!steps_.empty() && steps_.front().kind == Kind::idle) {
    if (!idleUntil_) idleUntil_ = clock_.now() + steps_.front().milliseconds;
    if (clock_.now() < *idleUntil_) return;
    steps_.pop_front();
    idleUntil_.reset();
  }
}

void InputScript::emptyPoll() {
  // Each empty poll costs a virtual millisecond, so a loop that only polls still gets through idle
  // steps.
  clock_.advance(1);
  countEmptyPoll();
}

void InputScript::countEmptyPoll() {
  // A mouse report that nobody reads counts as nothing waiting, so a system that
  // only polls the keyboard still fails instead of hanging.
  bool nothingComing = steps_.empty() || mouseNext();
  // Polls during an idle step do not count, since something is still to come. With the default
  // limit the 600001st empty poll in a row throws.
  if (nothingComing && ++emptyPolls_ > emptyPollLimit_) throw ScriptExhausted();
}

// The key stays in the queue for readByte(). A mouse step at the front hides the keys behind it
// until nextEvent() or readByte() removes it.
bool InputScript::keyWaiting() {
  settleIdle();
  if (!steps_.empty() && steps_.front().kind == Kind::key) {
    emptyPolls_ = 0;
    return true;
  }
  emptyPoll();
  return false;
}

std::uint8_t InputScript::readByte() {
  // Called once for each byte, before any waiting, so a test sees the screen just as the system
  // left it.
  if (onKeyRead) onKeyRead();
  for (;;) {
    settleIdle();
    // A blocking read has no deadline to end it, so it throws at once instead of using up the
    // empty polls.
    if (steps_.empty()) throw ScriptExhausted();
    if (steps_.front().kind == Kind::key) break;
    if (mouseNext())
      steps_.pop_front();  // a key read looks past mouse reports
    else
      clock_.advance(1);
  }
  emptyPolls_ = 0;
  std::uint8_t value = steps_.front().key;
  steps_.pop_front();
  return value;
}

void InputScript::flush() {
  // Type-ahead is what is waiting now; keys scripted after an idle step come later.
  while (!steps_.empty() && steps_.front().kind == Kind::key) steps_.pop_front();
}

// Waits on the script's own clock and ignores the one passed in, since only the virtual one makes
// idle steps pass.
bool InputScript::waitForKey(Deadline deadline, Clock&, Mouse* mouse) {
  const std::uint64_t until = clock_.now() + (deadline.limited() ? deadline.milliseconds() : 0);
  for (;;) {
    settleIdle();
    if (!steps_.empty() && steps_.front().kind == Kind::key) {
      emptyPolls_ = 0;
      return true;
    }
    if (mouse && mouseNext()) return false;
    // Checked before the clock moves, so a deadline of 0 ms is a plain look that costs no time.
    if (deadline.limited() && clock_.now() >= until) return false;
    clock_.advance(1);
    // A wait that has come to its deadline ends before the script counts as run out.
    if (deadline.limited() && clock_.now() >= until) return false;
    countEmptyPoll();
  }
}

// Takes a mouse step only when it is next in order, so an event scripted after a key is held back
// until that key is read. Looking moves no time and counts as no empty poll.
std::optional<MouseEvent> InputScript::nextEvent() {
  settleIdle();
  if (steps_.empty() || steps_.front().kind != Kind::click) return std::nullopt;
  MouseEvent event = steps_.front().event;
  steps_.pop_front();
  emptyPolls_ = 0;
  return event;
}

bool InputScript::eventWaiting() {
  settleIdle();
  return !steps_.empty() && steps_.front().kind == Kind::click;
}

// --- ScriptedVideo

ScriptedVideo::ScriptedVideo() {
  for (int i = 0; i < videoBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
}

// Clears the cells even when the mode is already set; the count lets a test notice a needless mode
// change.
void ScriptedVideo::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  ++modeSets_;
  for (int i = 0; i < videoBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
}

EgaInformation ScriptedVideo::egaInformation() {
  switch (adapter_) {
    case Adapter::egaColour: return {true, 0};
    case Adapter::egaMono: return {true, 1};
    // The VGA and the MCGA answer through videoStateSizeAnswered() and
    // displayCombinationAnswered() instead, so here they fall in with the MDA and the CGA.
    default: return {false, 0x10};
  }
}

// Sets the state the system finds at its start, so the cells stay and no mode set is counted.
void ScriptedVideo::play(Adapter adapter, std::uint8_t mode) {
  adapter_ = adapter;
  mode_ = mode;
}

std::string ScriptedVideo::rowBytes(int r) const { return text(1, r, screenColumns); }

// Stops at the right edge instead of running into the next row: 10 characters from column 78 give
// 3.
std::string ScriptedVideo::text(int column, int r, int width) const {
  std::string out;
  for (int c = column; c < column + width && c <= screenColumns; ++c) out.push_back(static_cast<char>(character(c, r)));
  return out;
}

std::string ScriptedVideo::row(int r) const { return cp437ToUtf8(rowBytes(r)); }

std::string ScriptedVideo::screen() const {
  std::string out;
  for (int r = 1; r <= screenRows; ++r) out += row(r) + "\n";
  return out;
}

// --- ScriptedPrograms

DosError ScriptedPrograms::run(const std::string& path, const std::string& commandTail) {
  // Recorded before onRun, so the callback finds its own run in the list. The result is read after
  // it, so the callback can still choose it.
  runs.push_back({path, commandTail});
  if (onRun) onRun(runs.back());
  return result;
}

// --- TemporaryDirectory

TemporaryDirectory::TemporaryDirectory() {
  // Made new under a random name, and ours alone, as mkdtemp makes it.
  const std::string base = std::filesystem::temp_directory_path().string() + "/qvtest.";
  constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (int i = 0; i < 6; ++i) name += letters[entropy() % letters.size()];
    std::error_code error;
    // Also false when the name is already taken, so an existing directory is not adopted and
    // another name is tried.
    if (!std::filesystem::create_directory(name, error)) continue;
    std::filesystem::permissions(name, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
    path_ = name;
    return;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
  // The calls with an error code do not report failures by throwing, which a destructor must not
  // do.
  std::error_code ignored;
  // Make read-only fixtures removable again.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TemporaryDirectory::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool TemporaryDirectory::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

long TemporaryDirectory::size(const std::string& name) const {
  std::error_code error;
  auto n = std::filesystem::file_size(file(name), error);
  return error ? -1 : static_cast<long>(n);
}

void TemporaryDirectory::copyFrom(const std::string& hostPath, const std::string& name) const {
  // Through streams, which go on after a signal (a fuzzer's timer) cuts a
  // read or write short; copy_file gives up on EINTR.
  std::ifstream in(hostPath, std::ios::binary);
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  // Inserting an empty buffer would set the output's failbit, and copying an empty file would then
  // pass for a failure.
  if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
  // Closing flushes, so a write that fails only at the end still shows in the check below. The
  // input needs is_open(), because a missing source looks like an empty one to peek().
  out.close();
  if (!in.is_open() || !out) throw std::runtime_error("cannot copy " + hostPath + " to " + file(name));
}

// --- ScriptedAuditLog

std::string ScriptedAuditLog::text() const {
  std::string out;
  for (const AuditLine& line : lines) {
    out += auditEventName(line.event);
    // An empty user or location is left out together with its key; the fields follow in their own
    // order.
    if (!line.context.user.empty()) out += " user=" + line.context.user;
    if (!line.context.location.empty()) out += " at=" + line.context.location;
    for (const AuditField& field : line.fields) out += " " + std::string(field.key) + "=" + field.value;
    out += "\n";
  }
  return out;
}

// --- ScriptedMachine

void ScriptedMachine::startSession() {
  // The directory must exist before the disk is set on it. A second call starts over in a new,
  // empty directory.
  sessionDirectory.emplace();
  session.emplace(sessionDirectory->path());
}

// Members are initialised in the order the class declares them, so ownDirectory must stay before
// directory, and directory before disk.
ScriptedMachine::ScriptedMachine() : ownDirectory(std::in_place), directory(ownDirectory->path()), disk(directory) {
  // A fixed start makes dates and times in the output the same on every run.
  clock.set(2026, 6, 15, 9, 0, 0);
}

// ownDirectory stays empty here, so the caller's directory is not removed with the machine.
ScriptedMachine::ScriptedMachine(const std::string& dataDirectory) : directory(dataDirectory), disk(directory) {
  clock.set(2026, 6, 15, 9, 0, 0);
}

Machine ScriptedMachine::machine() {
  // Chosen at the time of the call, so startSession() must come before machine() for the private
  // directory to be used. Without a session both disks are the same one.
  Disk& own = session ? static_cast<Disk&>(*session) : disk;
  return Machine{video, video, input, input, clock, disk, own, dos, programs, printer, speaker, audit};
}

}  // namespace qv::testing

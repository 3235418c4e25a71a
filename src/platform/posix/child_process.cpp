#include "platform/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

extern char** environ;

namespace qv {

namespace {

// A signal handler can reach nothing but a static.
std::atomic<bool> interruptSeen{false};

extern "C" void noteInterrupt(int) { interruptSeen.store(true); }

std::atomic<int> endRequested{0};
// The terminal whose hang-up asks us to end as SIGHUP does (-1: none).
std::atomic<int> watchedTerminal{-1};

extern "C" void noteEndRequest(int signal) {
  int none = 0;
  endRequested.compare_exchange_strong(none, signal);
}

// Only there so that a child's end wakes the wait.
extern "C" void noteChildEvent(int) {}

// The kernel hangs up only the session's leader and the terminal's foreground
// group; when we are neither (under a shell, an F6 job in the foreground) a
// closed terminal is seen only by looking.
void noteTerminalHangUp() {
  const int fd = watchedTerminal.load();
  if (fd < 0) return;
  pollfd terminal{fd, 0, 0};
  if (::poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR)) != 0) noteEndRequest(SIGHUP);
}

// While it lives: SIGCHLD wakes a wait, and SIGCHLD, SIGHUP and SIGTERM come
// only while the wait sleeps, so that none slips in between a look and the sleep.
class ChildWaitSignals {
 public:
  ChildWaitSignals() {
    struct sigaction wake {};
    wake.sa_handler = noteChildEvent;
    sigemptyset(&wake.sa_mask);
    ::sigaction(SIGCHLD, &wake, &oldChildAction_);
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGCHLD, SIGHUP, SIGTERM}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
    whileAsleep_ = before_;
    for (int signal : {SIGCHLD, SIGHUP, SIGTERM}) sigdelset(&whileAsleep_, signal);
  }
  ~ChildWaitSignals() {
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
    ::sigaction(SIGCHLD, &oldChildAction_, nullptr);
  }
  ChildWaitSignals(const ChildWaitSignals&) = delete;
  ChildWaitSignals& operator=(const ChildWaitSignals&) = delete;

  // Runs `work` with a hang-up and SIGTERM let in, so that they end a wait of
  // its that could last (opening a FIFO an ECHO line writes to).
  void letEndRequestsIn(const std::function<void()>& work) const {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGHUP, SIGTERM}) sigaddset(&ending, signal);
    ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    work();
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  }

  // Sleeps until a signal comes, the watched terminal hangs up or `reports` has something.
  void sleep(int reports = -1) const {
    pollfd watched[2] = {{watchedTerminal.load(), 0, 0}, {reports, POLLIN, 0}};
    ::ppoll(watched, 2, nullptr, &whileAsleep_);
  }

 private:
  struct sigaction oldChildAction_ {};
  sigset_t before_{};
  sigset_t whileAsleep_{};
};

// Every child of ours starts with these at their default, whatever we do with them.
constexpr int defaultedSignals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGHUP, SIGTERM, SIGCHLD};

// What an exec does to descriptors: those marked close-on-exec go (`keep` apart).
void closeOnExecDescriptors(int keep) {
  std::vector<int> open;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    const int listing = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && fd > 2 && fd != listing) open.push_back(static_cast<int>(fd));
    }
    ::closedir(dir);
  } else {
    // Without /proc, every number a descriptor of ours may have.
    const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 3; fd < limit; ++fd) open.push_back(fd);
  }
  for (int fd : open) {
    const int flags = fd == keep ? -1 : ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) != 0) ::close(fd);
  }
}

// Tells ps the program a child of our image runs: its name (what pgrep -x
// matches) always, and in /proc/PID/cmdline, as setproctitle does, the words
// in our argv area, then a NUL, and the area's last byte not NUL when the
// words leave room, so that the kernel reads up to that NUL. The words go
// only where they fit whole.
void retitle(const ArgumentArea& area, const std::string& program, const std::vector<std::string>& argv) {
  const std::string::size_type slash = program.find_last_of('/');
  ::prctl(PR_SET_NAME, program.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  std::string title = program;
  for (std::size_t i = 1; i < argv.size(); ++i) title += " " + argv[i];
  if (area.start == nullptr || title.size() + 1 > area.size) return;
  std::memcpy(area.start, title.c_str(), title.size() + 1);
  std::memset(area.start + title.size() + 1, 0, area.size - title.size() - 1);
  if (area.size > title.size() + 1) area.start[area.size - 1] = ' ';
}

// Fields of the orders a child in waiting is sent, each ended by a NUL.
void putField(std::string& out, std::string_view field) {
  out += field;
  out += '\0';
}

bool takeField(std::string_view& in, std::string& field) {
  const std::string_view::size_type end = in.find('\0');
  if (end == std::string_view::npos) return false;
  field.assign(in.substr(0, end));
  in.remove_prefix(end + 1);
  return true;
}

std::uintptr_t numberOf(const std::string& field) {
  return static_cast<std::uintptr_t>(std::strtoull(field.c_str(), nullptr, 10));
}

// What the child tells: it could not start ('E', errno), it started ('S'), it
// ended with an exit code ('X', the code) and only has to go.
struct Report {
  char kind = 0;
  int number = 0;
};

void tell(int channel, char kind, int number) {
  const Report report{kind, number};
  [[maybe_unused]] ssize_t n = ::send(channel, &report, sizeof report, MSG_NOSIGNAL);
}

// The keyboard's and job control's signals a child in waiting ignores: a
// Ctrl-C or Ctrl-Z meant for the batch it waits through is not its.
constexpr int waitingIgnores[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

// What a pass of the menus writes of its stack and heap as it starts, about:
// a child with time to wait takes the faults for these pages then, not while
// the user waits for the menus. (They are the pages the pass uses anyway.)
constexpr std::size_t stackAhead = 96 * 1024;
constexpr std::size_t heapAhead = 64 * 1024;

[[gnu::noinline]] void touchStack(std::size_t bytes) {
  volatile char* below = static_cast<volatile char*>(__builtin_alloca(bytes));
  for (std::size_t at = 0; at < bytes; at += 4096) below[at] = 0;
}

void touchHeap(std::size_t bytes) {
  if (void* block = std::malloc(bytes)) {
    std::memset(block, 0, bytes);
    std::free(block);
  }
}

// In a child of our image, before it runs a program's entry: what an exec
// would have given it. Caught signals go back to their default, SIGINT,
// SIGQUIT, SIGPIPE, SIGHUP, SIGTERM and SIGCHLD too (as for any child of
// ours), nothing is blocked, descriptors marked close-on-exec are closed
// (`keep` apart), and `environment` is set. Returns 0, or the errno of what
// failed.
int freshChildState(const std::vector<std::pair<std::string, std::string>>& environment, int keep) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0) continue;
    const bool caught = (now.sa_flags & SA_SIGINFO) != 0 || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN);
    if (caught) ::sigaction(signal, &standard, nullptr);
  }
  for (int signal : defaultedSignals) ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  closeOnExecDescriptors(keep);
  for (const auto& [name, value] : environment) {
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) return errno;
  }
  return 0;
}

// The child's side: readied as an exec would leave it, it waits for its
// orders, takes them up and runs the entry; nothing of ours runs after it.
[[noreturn]] void waitForOrders(ProgramEntry entry, int channel) {
  if (freshChildState({}, channel) != 0) ::_exit(127);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction kept[std::size(waitingIgnores)];
  for (std::size_t i = 0; i < std::size(waitingIgnores); ++i) ::sigaction(waitingIgnores[i], &ignore, &kept[i]);
  pollfd pending{channel, POLLIN, 0};
  if (::poll(&pending, 1, 0) == 0) {
    touchStack(stackAhead);
    touchHeap(heapAhead);
  }
  // One message holds them all; none (the launcher dismissed us) is the end.
  char first = 0;
  ssize_t got = 0;
  do {
    got = ::recv(channel, &first, 1, MSG_PEEK | MSG_TRUNC);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) ::_exit(0);
  std::string orders(static_cast<std::size_t>(got), '\0');
  do {
    got = ::recv(channel, orders.data(), orders.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) ::_exit(0);
  for (std::size_t i = 0; i < std::size(waitingIgnores); ++i) ::sigaction(waitingIgnores[i], &kept[i], nullptr);

  std::string_view in(orders.data(), static_cast<std::size_t>(got));
  std::string field, directory, program;
  std::vector<std::string> argv;
  std::uintptr_t mask = 0, titleStart = 0, titleSize = 0, count = 0;
  auto number = [&](std::uintptr_t& value) {
    if (!takeField(in, field)) return false;
    value = numberOf(field);
    return true;
  };
  bool whole = number(mask) && takeField(in, directory) && takeField(in, program) && number(titleStart) &&
               number(titleSize) && number(count);
  for (std::uintptr_t i = 0; whole && i < count; ++i) whole = takeField(in, argv.emplace_back());
  int error = whole ? 0 : EINVAL;
  for (std::string name, value; error == 0 && !in.empty();) {
    if (!takeField(in, name) || !takeField(in, value))
      error = EINVAL;
    else if (::setenv(name.c_str(), value.c_str(), 1) != 0)
      error = errno;
  }
  ::umask(static_cast<mode_t>(mask));
  if (error == 0 && !directory.empty() && ::chdir(directory.c_str()) != 0) error = errno;
  if (error != 0) {
    tell(channel, 'E', error);
    ::_exit(127);
  }
  std::string().swap(orders);
  tell(channel, 'S', 0);
  retitle(ArgumentArea{reinterpret_cast<char*>(titleStart), static_cast<std::size_t>(titleSize)}, program, argv);
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const int status = entry(static_cast<int>(argv.size()), pointers.data());
  // Our own objects are not the child's to destroy: only its output is flushed.
  std::fflush(nullptr);
  // Told before the end, so that the launcher goes on while the kernel tears the child down.
  tell(channel, 'X', status);
  ::_exit(status);
}

// Our environment with `overrides` set.
std::vector<std::string> childEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable = *entry;
    bool replaced = false;
    for (const auto& [name, value] : overrides) {
      if (variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 &&
          variable[name.size()] == '=') {
        replaced = true;
      }
    }
    if (!replaced) out.emplace_back(variable);
  }
  for (const auto& [name, value] : overrides) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

bool ChildEnd::byInterrupt() const { return signalled && number == SIGINT; }

bool ChildEnd::byQuit() const { return signalled && number == SIGQUIT; }

std::string signalDescription(int signal) {
  const char* name = ::strsignal(signal);
  return std::to_string(signal) + (name != nullptr ? std::string(" (") + name + ")" : std::string());
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGTERM: return "SIGTERM";
    default: return std::to_string(signal);
  }
}

RequestPipe::RequestPipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
    problem_ = std::strerror(errno);
    return;
  }
  read_ = ends[0];
  write_ = ends[1];
}

RequestPipe::~RequestPipe() {
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

std::string RequestPipe::drain() {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(read_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

ArgumentArea ArgumentArea::of(int argc, char** argv) {
  ArgumentArea area;
  if (argc <= 0 || argv == nullptr || argv[0] == nullptr) return area;
  area.start = argv[0];
  char* end = argv[0] + std::strlen(argv[0]) + 1;
  // The kernel lays the strings end to end; where they are not, only argv[0] is ours to use.
  for (int i = 1; i < argc && argv[i] == end; ++i) end += std::strlen(argv[i]) + 1;
  area.size = static_cast<std::size_t>(end - argv[0]);
  return area;
}

ChildInWaiting::ChildInWaiting(ProgramEntry program) : entry_(program) {
  int channel[2];
  if (program == nullptr) return;
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
    forkError_ = errno;
    return;
  }
  // Nothing buffered of ours is written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    waitForOrders(program, channel[1]);
  }
  ::close(channel[1]);
  if (pid < 0) {
    forkError_ = errno;
    ::close(channel[0]);
    return;
  }
  pid_ = pid;
  channel_ = channel[0];
  // By its handle, so that it is never mistaken for another process of the same number.
  handle_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (handle_ >= 0) ::fcntl(handle_, F_SETFD, FD_CLOEXEC);
}

ChildInWaiting::ChildInWaiting(ChildInWaiting&& other) noexcept { *this = std::move(other); }

ChildInWaiting& ChildInWaiting::operator=(ChildInWaiting&& other) noexcept {
  if (this != &other) {
    dismiss();
    entry_ = other.entry_;
    forkError_ = other.forkError_;
    pid_ = std::exchange(other.pid_, -1);
    channel_ = std::exchange(other.channel_, -1);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

ChildInWaiting::~ChildInWaiting() { dismiss(); }

void ChildInWaiting::dismiss() {
  if (channel_ >= 0) ::close(channel_);
  if (pid_ > 0) {
    // Closing its orders ends it; a kill makes sure, even of one stopped.
    if (handle_ >= 0) {
      ::syscall(SYS_pidfd_send_signal, handle_, SIGKILL, nullptr, 0);
      siginfo_t info{};
      while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(handle_), &info, WEXITED) != 0 &&
             errno == EINTR) {}
    }
  }
  if (handle_ >= 0) ::close(handle_);
  pid_ = -1;
  channel_ = -1;
  handle_ = -1;
}

int ChildInWaiting::start(const ChildSpec& request, int& failure, int& reports) {
  failure = forkError_ != 0 ? forkError_ : ECHILD;
  if (pid_ <= 0) return -1;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::string orders;
  putField(orders, std::to_string(mask));
  putField(orders, request.directory);
  putField(orders, request.program);
  putField(orders, std::to_string(reinterpret_cast<std::uintptr_t>(request.title.start)));
  putField(orders, std::to_string(request.title.size));
  putField(orders, std::to_string(request.argv.size()));
  for (const std::string& a : request.argv) putField(orders, a);
  for (const auto& [name, value] : request.environment) {
    putField(orders, name);
    putField(orders, value);
  }
  Report report;
  ssize_t n = ::send(channel_, orders.data(), orders.size(), MSG_NOSIGNAL);
  if (n == static_cast<ssize_t>(orders.size())) {
    do {
      n = ::recv(channel_, &report, sizeof report, 0);
    } while (n < 0 && errno == EINTR);
  }
  if (n != static_cast<ssize_t>(sizeof report) || report.kind != 'S') {
    // It could not start, or it is gone (killed while it waited): no pass.
    if (n == static_cast<ssize_t>(sizeof report) && report.kind == 'E') failure = report.number;
    dismiss();
    return -1;
  }
  const pid_t pid = std::exchange(pid_, -1);
  reports = std::exchange(channel_, -1);
  ::fcntl(reports, F_SETFL, O_NONBLOCK);
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  return pid;
}

// Two signals handled by `handler` while it lives, without SA_RESTART (a
// signal also ends a wait of ours that could last, such as opening a FIFO that
// an ECHO line writes to); their old actions come back at its end.
class SignalPair {
 public:
  SignalPair(int first, int second, void (*handler)(int));
  ~SignalPair();
  SignalPair(const SignalPair&) = delete;
  SignalPair& operator=(const SignalPair&) = delete;

 private:
  int signals_[2];
  struct sigaction old_[2]{};
};

SignalPair::SignalPair(int first, int second, void (*handler)(int)) : signals_{first, second} {
  struct sigaction note {};
  note.sa_handler = handler;
  sigemptyset(&note.sa_mask);
  for (int i = 0; i < 2; ++i) ::sigaction(signals_[i], &note, &old_[i]);
}

SignalPair::~SignalPair() {
  for (int i = 0; i < 2; ++i) ::sigaction(signals_[i], &old_[i], nullptr);
}

InterruptShield::InterruptShield() : handlers_(std::make_unique<SignalPair>(SIGINT, SIGQUIT, noteInterrupt)) {
  interruptSeen.store(false);
}

InterruptShield::~InterruptShield() = default;

bool InterruptShield::takeInterrupt() { return interruptSeen.exchange(false); }

EndRequestWatch::EndRequestWatch(int terminal)
    : handlers_(std::make_unique<SignalPair>(SIGHUP, SIGTERM, noteEndRequest)) {
  endRequested.store(0);
  watchedTerminal.store(terminal);
}

EndRequestWatch::~EndRequestWatch() { watchedTerminal.store(-1); }

int EndRequestWatch::requested() const { return endRequested.load(); }

void EndRequestWatch::endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

bool runChild(const ChildSpec& request, ChildEnd& end, std::string& error, const std::function<void()>& onStopped) {
  end = ChildEnd{};
  std::vector<char*> argv;
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A child of our image sets its variables itself.
  const std::vector<std::string> environment =
      request.entry != nullptr ? std::vector<std::string>() : childEnvironment(request.environment);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int channel = request.channel;
  const auto extraUmask = static_cast<mode_t>(request.extraUmask);

  // posix_spawn shares our memory until the exec instead of copying it, and
  // reports a failed chdir, descriptor or exec as its result. (qv ends with
  // its launcher by itself: it asks for a hang-up when its parent goes.)
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // A descriptor passed onto itself loses its close-on-exec flag.
  if (channel >= 0) ::posix_spawn_file_actions_adddup2(&actions, channel, request.channelFd);
  if (!request.directory.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
  sigset_t standard;
  sigemptyset(&standard);
  for (int signal : defaultedSignals) sigaddset(&standard, signal);
  ::posix_spawnattr_setsigdefault(&attributes, &standard);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const ChildWaitSignals waitSignals;
  // Asked to end before it started: it is not started at all.
  if (endRequested.load() != 0) {
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return true;
  }
  // The child starts with our umask; the launcher has no other thread to mind.
  const mode_t ownUmask = ::umask(0);
  ::umask(ownUmask | extraUmask);
  pid_t pid = -1;
  int failure = 0;
  // A child of our image says when it ended, before it is gone.
  int reports = -1;
  if (request.entry != nullptr) {
    failure = ECHILD;
    if (request.waiting != nullptr && request.waiting->entry() == request.entry) {
      pid = request.waiting->start(request, failure, reports);
    }
    // None waiting, or the one that waited is gone: one is made now.
    if (pid < 0 && failure == ECHILD) {
      ChildInWaiting now(request.entry);
      pid = now.start(request, failure, reports);
    }
    if (pid > 0) failure = 0;
  } else {
    failure = ::posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  }
  ::umask(ownUmask);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    error = std::strerror(failure);
    return false;
  }
  if (request.whileRunning) request.whileRunning();

  int status = 0;
  bool reported = false;
  for (bool ended = false; !ended;) {
    // Every child that ended is reaped: the others are orphans of the login
    // taken in (LoginProcesses), and nobody else waits for them.
    for (;;) {
      int childStatus = 0;
      const pid_t changed = ::waitpid(-1, &childStatus, WNOHANG | (onStopped ? WUNTRACED : 0));
      if (changed < 0 && errno == EINTR) continue;
      if (changed < 0) {
        error = std::strerror(errno);
        return false;
      }
      if (changed == 0) break;
      if (changed != pid) continue;
      if (WIFSTOPPED(childStatus)) {
        waitSignals.letEndRequestsIn(onStopped);
        ::kill(pid, SIGCONT);
        continue;
      }
      status = childStatus;
      ended = true;
      break;
    }
    if (!ended && reports >= 0) {
      Report report;
      const ssize_t n = ::recv(reports, &report, sizeof report, MSG_DONTWAIT);
      if (n == static_cast<ssize_t>(sizeof report) && report.kind == 'X') {
        // Reaped later, with the login's other children.
        status = report.number;
        ended = reported = true;
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // Gone without a word (a signal): its end comes by waitpid.
        ::close(std::exchange(reports, -1));
      }
    }
    noteTerminalHangUp();
    // Told to end: what still runs is the caller's to end, with the whole login.
    if (!ended && endRequested.load() != 0) {
      if (reports >= 0) ::close(reports);
      return true;
    }
    if (!ended) waitSignals.sleep(reports);
  }
  if (reports >= 0) ::close(reports);
  if (reported) {
    end.number = status;
  } else if (WIFSIGNALED(status)) {
    end.signalled = true;
    end.number = WTERMSIG(status);
  } else {
    end.number = WEXITSTATUS(status);
  }
  return true;
}

}  // namespace qv

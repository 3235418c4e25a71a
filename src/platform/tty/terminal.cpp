#include "platform/tty/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
// term.h names every capability as a macro; these clash with ours.
#undef tone
#undef bell

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/run_end.h"
#include "platform/tty/signal_pipe.h"
#include "platform/tty/terminfo_controls.h"
#include "platform/write_all.h"

namespace qv {

namespace {

// Idle polls without a pause or a wait between them sleep this long on the terminal.
constexpr int idleWait = 100;
// How long the terminal may take to say where its cursor is.
constexpr int cursorReportWait = 200;
// How long a program has to end on a hang-up passed on before the run ends without it.
constexpr int programGrace = 500;
constexpr int programLookAgain = 50;
// Tones at least this long ring the bell; the key click is shorter.
constexpr std::uint32_t audibleTone = 50;

// Button presses, releases and the wheel; never motion, which floods a slow link.
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1000l";

enum TextId { refusedText, refusedHint, noTerminalText };
constexpr const char* texts[] = {
    "qv: a terminal of type \"",
    "\" cannot address the cursor, so the menus cannot be shown; set TERM to the terminal in use\n",
    "qv: a terminal is needed to show the menus (/dev/tty: ",
};

std::int64_t nowMilliseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

const char* terminalName() {
  const char* term = std::getenv("TERM");
  return (term && *term) ? term : "xterm";
}

bool wantsMonochrome() {
  const char* video = std::getenv("QV_VIDEO");
  return video && std::strcmp(video, "mono") == 0;
}

TerminalColours terminalColours() {
  TerminalColours colours;
  int count = tigetnum(const_cast<char*>("colors"));
  colours.count = count >= 256 ? 256 : count >= 16 ? 16 : 8;
  const char* colorterm = std::getenv("COLORTERM");
  colours.trueColour = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  return colours;
}

bool namesUtf8(const char* name) {
  return name && (strcasestr(name, "UTF-8") != nullptr || strcasestr(name, "UTF8") != nullptr);
}

// Whether the user's locale writes UTF-8; a locale named but not installed
// still counts by its name. One that says UTF-8 in its name is not loaded.
bool utf8Locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      if (namesUtf8(value)) return true;
      break;
    }
  }
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale) {
    bool utf8 = namesUtf8(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return utf8;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return namesUtf8(value);
  }
  return false;
}

// Reads what is there, or what comes within `milliseconds`; false when the terminal is gone.
bool readSome(int fd, std::string& into, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, milliseconds) <= 0) return true;
  char chunk[256];
  ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

termios rawModes(termios modes) {
  modes.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT | PARMRK | INPCK));
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

struct Terminal::Tty {
  int fd = -1;
  TERMINAL* description = nullptr;
  termios found{};
  std::string enter, leave, bell, cursorQuery, eraseLine;
};

Terminal::Terminal() : screen_(wantsMonochrome()), signals_(std::make_unique<SignalPipe>()) {}

Terminal::~Terminal() { shutdown(); }

// ---- bringing the terminal up and down ----

bool Terminal::bringUp() {
  if (phase_ != Phase::dormant) return phase_ == Phase::up;
  phase_ = Phase::unavailable;
  // Whatever was to be shown, nobody would see it or answer it: the run ends
  // here, as for a terminal that cannot show the screen, instead of waiting.
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  termios found{};
  if (fd < 0 || ::tcgetattr(fd, &found) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    writeAll(2, std::string(texts[noTerminalText]) + std::strerror(error) + ")\n");
    throw RunEnded{terminalRefused};
  }
  int error = 0;
  const char* name = terminalName();
  // The description the mouse check read is this one; a type terminfo does
  // not know is most likely a relative of xterm.
  bool described = early_ != nullptr;
  if (described) {
    set_curterm(early_);
    early_ = nullptr;
  } else {
    described =
        setupterm(const_cast<char*>(name), fd, &error) == OK || setupterm(const_cast<char*>("xterm"), fd, &error) == OK;
  }
  if (!described || capability("cup").empty()) {
    if (described) del_curterm(cur_term);
    ::close(fd);
    writeAll(2, std::string(texts[refusedText]) + name + texts[refusedHint]);
    throw RunEnded{terminalRefused};
  }
  signals_->install();
  tty_ = std::make_unique<Tty>();
  tty_->fd = fd;
  tty_->description = cur_term;
  tty_->found = found;
  // enacs readies the line-drawing set that smacs switches to.
  tty_->enter = capability("smcup") + capability("enacs");
  tty_->leave = capability("rmcup");
  tty_->bell = capability("bel");
  if (tty_->bell.empty()) tty_->bell = "\a";
  tty_->cursorQuery = capability("u7");
  if (tty_->cursorQuery.empty()) tty_->cursorQuery = "\x1b[6n";
  tty_->eraseLine = capability("el");
  controls_ = std::make_unique<TerminfoControls>();
  screen_.attach(*controls_, terminalColours(),
                 utf8Locale() ? GlyphSet::utf8() : GlyphSet::ascii(controls_->lineDrawingPairs()));

  static constexpr struct {
    const char* name;
    std::uint8_t scanCode;
  } keys[] = {{"kf1", 59},
              {"kf2", 60},
              {"kf3", 61},
              {"kf4", 62},
              {"kf5", 63},
              {"kf6", 64},
              {"kf7", 65},
              {"kf8", 66},
              {"kf9", 67},
              {"kf10", 68},
              {"khome", 71},
              {"kcuu1", 72},
              {"kpp", 73},
              {"kcub1", 75},
              {"kcuf1", 77},
              {"kend", 79},
              {"kcud1", 80},
              {"knp", 81},
              {"kich1", 82},
              {"kdch1", 83},
              {"kcbt", 15},
              // Shift and Ctrl with those keys act as the key alone, in this
              // terminal's own forms too (the extended names kUP5 ... of ncurses).
              {"kHOM", 71},
              {"kPRV", 73},
              {"kLFT", 75},
              {"kRIT", 77},
              {"kEND", 79},
              {"kNXT", 81},
              {"kIC", 82},
              {"kDC", 83},
              {"kUP", 72},
              {"kDN", 80},
              {"kUP5", 72},
              {"kDN5", 80},
              {"kLFT5", 75},
              {"kRIT5", 77},
              {"kHOM5", 71},
              {"kEND5", 79},
              {"kPRV5", 73},
              {"kNXT5", 81}};
  for (const auto& k : keys) input_.addSequence(capability(k.name), k.scanCode);
  mouseCapable_ = !capability("kmous").empty();

  phase_ = Phase::up;
  enterScreen();
  return true;
}

void Terminal::enterScreen() {
  termios modes = rawModes(tty_->found);
  ::tcsetattr(tty_->fd, TCSADRAIN, &modes);
  std::string start = tty_->enter + controls_->hideCursor();
  if (mouseWanted_) start += mouseOn;
  send(start);
  querySize();
}

void Terminal::leaveScreen() {
  std::string last = "\x1b[m";
  if (mouseWanted_) last += mouseOff;
  last += controls_->showCursor();
  last += tty_->leave;
  send(last);
  ::tcsetattr(tty_->fd, TCSADRAIN, &tty_->found);
}

bool Terminal::ensureUp() {
  if (phase_ == Phase::suspended && resumeLater_) {
    resumeLater_ = false;
    resume();
  }
  if (phase_ == Phase::dormant) bringUp();
  return phase_ == Phase::up;
}

void Terminal::shutdown() {
  if (tty_) {
    if (phase_ == Phase::up) {
      // Without an alternate screen, or in one that ignores it (GNU screen
      // without altscreen), the menus would stay under the host's shell and
      // the batch: the screen goes blank in the terminal's own colours.
      send("\x1b[m" + controls_->clearScreen());
      leaveScreen();
    }
    // Whatever the terminal sent and nobody read stays out of the user's
    // shell; nothing more is waited for.
    ::tcflush(tty_->fd, TCIFLUSH);
    del_curterm(tty_->description);
    ::close(tty_->fd);
    tty_.reset();
  }
  if (early_ != nullptr) {
    del_curterm(early_);
    early_ = nullptr;
  }
  signals_->releaseInterrupts();
  signals_->uninstall();
  input_.clear();
  phase_ = Phase::finished;
}

void Terminal::suspend() {
  signals_->holdInterrupts();
  if (phase_ != Phase::up) return;
  leaveScreen();
  phase_ = Phase::suspended;
  send(screen_.handOver());
}

void Terminal::resume() {
  signals_->releaseInterrupts();
  if (phase_ != Phase::suspended) return;
  phase_ = Phase::up;
  enterScreen();
  present();
}

void Terminal::holdOutput(const std::string& failure, const std::string& prompt) {
  // No program ran: the prompt goes below what the terminal's own screen shows.
  if (phase_ == Phase::up) {
    signals_->holdInterrupts();
    leaveScreen();
    phase_ = Phase::suspended;
  }
  const bool own = !tty_;
  int fd = own ? ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY) : tty_->fd;
  if (fd >= 0) {
    const bool ownSignals = !signals_->installed();
    signals_->install();
    // Ctrl-C is no key here either.
    signals_->holdInterrupts();
    termios saved{};
    const bool haveModes = ::tcgetattr(fd, &saved) == 0;
    if (haveModes) {
      termios modes = saved;
      modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
      modes.c_cc[VMIN] = 1;
      modes.c_cc[VTIME] = 0;
      ::tcsetattr(fd, TCSANOW, &modes);
    }
    auto giveUp = [&](int signal) {
      if (haveModes) ::tcsetattr(fd, TCSANOW, &saved);
      if (own) ::close(fd);
      endRun(signal);
    };
    // The prompt goes on the row after the output: a new line only when the
    // program left the cursor inside a row.
    std::string typed;
    writeAll(fd, own ? std::string("\x1b[6n") : tty_->cursorQuery);
    std::optional<CursorReport> where;
    const std::int64_t until = nowMilliseconds() + cursorReportWait;
    while (!(where = takeCursorReport(typed))) {
      const std::int64_t left = until - nowMilliseconds();
      if (left <= 0) break;
      if (!readSome(fd, typed, static_cast<int>(left))) giveUp(SIGHUP);
    }
    std::string out = where && where->column == 1 ? "" : "\r\n";
    if (!failure.empty()) out += cp437ToUtf8(failure) + "\r\n";
    // Cyan and blinking, as the system draws it.
    out += "\x1b[5;36m" + cp437ToUtf8(prompt) + "\x1b[m";
    writeAll(fd, out);

    while (typed.empty()) {
      pollfd p[2] = {{fd, POLLIN, 0}, {signals_->fd(), POLLIN, 0}};
      ::poll(p, 2, -1);
      for (int signal : signals_->take())
        if (signal != SIGWINCH) giveUp(signal);
      if (!readSome(fd, typed, 0)) giveUp(SIGHUP);
      takeCursorReport(typed);  // an answer that came late is no key
    }
    // The rest of an escape sequence arrives at once; keep it whole.
    if (typed[0] == '\x1b' && !readSome(fd, typed, 30)) giveUp(SIGHUP);
    input_.keep(typed);
    // The prompt goes again: the next output starts on its row.
    writeAll(fd, "\r" + (own || tty_->eraseLine.empty() ? std::string("\x1b[K") : tty_->eraseLine));
    if (haveModes) ::tcsetattr(fd, TCSANOW, &saved);
    if (own) ::close(fd);
    // Nobody would act on a signal noted from now on.
    if (ownSignals) signals_->uninstall();
  }
  if (phase_ == Phase::suspended) {
    resumeLater_ = false;
    resume();
  } else {
    signals_->releaseInterrupts();
  }
}

void Terminal::waitForProgram(int child) {
  // Signals are noted here even when the screen never came up (mode X).
  const bool ownSignals = !signals_->installed();
  signals_->install();
  // Its end wakes us as a signal does; a kernel without pidfd_open gets a look every so often.
  const int childHandle = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  auto ended = [&](int milliseconds) {
    int timeout = milliseconds;
    if (childHandle < 0 && (timeout < 0 || timeout > programLookAgain)) timeout = programLookAgain;
    pollfd p[2] = {{signals_->fd(), POLLIN, 0}, {childHandle, POLLIN, 0}};
    ::poll(p, childHandle >= 0 ? 2 : 1, timeout);
    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {}
    return reaped != 0;  // ended, or not ours to wait for any more
  };
  int endedBy = 0;
  while (!ended(-1)) {
    for (int signal : signals_->take()) {
      if (signal == SIGTERM || signal == SIGHUP) endedBy = endedBy != 0 ? endedBy : signal;
    }
    if (endedBy != 0) break;
  }
  if (endedBy != 0) {
    // Its process group too: the F6 shell leads one of its own.
    const pid_t group = ::getpgid(child);
    for (int signal : {SIGHUP, SIGCONT}) {
      ::kill(child, signal);
      if (group > 0 && group != ::getpgrp()) ::kill(-group, signal);
    }
    const std::int64_t until = nowMilliseconds() + programGrace;
    for (std::int64_t left = programGrace; left > 0 && !ended(static_cast<int>(left));)
      left = until - nowMilliseconds();
  }
  if (childHandle >= 0) ::close(childHandle);
  if (ownSignals) signals_->uninstall();
  if (endedBy != 0) endRun(endedBy);
}

void Terminal::endRun(int signal) {
  shutdown();
  throw RunEnded{128 + signal};
}

void Terminal::querySize() {
  winsize size{};
  if (tty_ && ::ioctl(tty_->fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    screen_.resize(size.ws_col, size.ws_row);
  } else {
    screen_.resize(screenColumns, screenRows);
  }
}

void Terminal::handleSignals() {
  bool resized = false;
  int ending = 0;
  for (int signal : signals_->take()) {
    if (signal == SIGWINCH) {
      resized = true;
    } else if (ending == 0) {
      ending = signal;
    }
  }
  if (ending) endRun(ending);
  if (resized && phase_ == Phase::up) querySize();
}

// ---- output ----

void Terminal::send(const std::string& bytes) {
  if (!tty_ || closed_) return;
  if (!writeAll(tty_->fd, bytes)) closed_ = true;
}

void Terminal::present() {
  handleSignals();
  if (phase_ == Phase::suspended && resumeLater_) {
    resumeLater_ = false;
    resume();
    return;
  }
  if (phase_ == Phase::dormant) {
    if (screen_.untouched()) return;
    if (!bringUp()) return;
  }
  if (phase_ != Phase::up) return;
  send(screen_.update());
}

// ---- input ----

void Terminal::fill(std::deque<std::uint8_t>& bytes, int milliseconds) {
  if (!tty_ || closed_) return;
  pollfd p{tty_->fd, POLLIN, 0};
  int ready = ::poll(&p, 1, milliseconds);
  if (ready <= 0) return;
  if (p.revents & POLLIN) {
    std::uint8_t chunk[512];
    ssize_t n = ::read(tty_->fd, chunk, sizeof chunk);
    if (n > 0) {
      bytes.insert(bytes.end(), chunk, chunk + n);
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    closed_ = true;  // end of file or EIO: the terminal is gone
    return;
  }
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) closed_ = true;
}

void Terminal::pump() {
  if (phase_ != Phase::up) return;
  input_.pump();
  if (closed_) endRun(SIGHUP);
  // Behind the notice nobody sees the menus: what is typed there would act blind.
  if (screen_.tooSmall()) input_.clear();
}

bool Terminal::inputWaiting(bool mouseToo) {
  return input_.keyWaiting() || (mouseToo && input_.mouse().eventWaiting());
}

void Terminal::sleepOnTerminal(int milliseconds) {
  if ((milliseconds < 0 || milliseconds >= 1000) && !trimmed_) {
    // What start-up freed goes back before the first wait for a key, in every login.
    ::malloc_trim(0);
    trimmed_ = true;
  }
  pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_->fd(), POLLIN, 0}};
  ::poll(p, 2, milliseconds);
}

bool Terminal::keyWaiting() {
  if (!ensureUp()) endRun(SIGHUP);
  present();
  pump();
  if (!input_.keyWaiting() && ++emptyPolls_ >= 2) {
    // A loop polling without waiting must not burn a core; a key ends the sleep at once.
    sleepOnTerminal(idleWait);
    present();
    pump();
  }
  if (!input_.keyWaiting()) return false;
  emptyPolls_ = 0;
  return true;
}

bool Terminal::waitForKey(Deadline deadline, Clock&, Mouse* mouse) {
  if (!ensureUp()) endRun(SIGHUP);
  emptyPolls_ = 0;
  const std::int64_t until = nowMilliseconds() + (deadline.limited() ? deadline.milliseconds() : 0);
  for (;;) {
    present();
    pump();
    if (inputWaiting(mouse != nullptr)) break;
    int timeout = -1;
    if (deadline.limited()) {
      const std::int64_t left = until - nowMilliseconds();
      if (left <= 0) break;
      timeout = static_cast<int>(left);
    }
    sleepOnTerminal(timeout);
  }
  return input_.keyWaiting();
}

std::uint8_t Terminal::readByte() {
  if (!ensureUp()) endRun(SIGHUP);
  for (;;) {
    present();
    pump();
    if (input_.keyWaiting()) break;
    sleepOnTerminal(-1);
  }
  emptyPolls_ = 0;
  return input_.takeKey();
}

void Terminal::flush() {
  if (phase_ != Phase::up) return;
  pump();
  input_.flush();
}

// ---- mouse ----

bool Terminal::reset() {
  // Once up, bring-up has read the terminal's description. Before that (the
  // start-up asks first) it is looked at without taking the terminal.
  if (!mouseChecked_ && phase_ != Phase::up) {
    int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
      ::close(fd);
      TERMINAL* previous = cur_term;
      int error = 0;
      // Kept for the bring-up, which would read the same description again.
      if (setupterm(const_cast<char*>(terminalName()), -1, &error) == OK) {
        mouseCapable_ = !capability("kmous").empty();
        early_ = cur_term;
      }
      set_curterm(previous);
    }
  }
  mouseChecked_ = true;
  input_.mouse().clear();
  bool wasWanted = mouseWanted_;
  mouseWanted_ = mouseCapable_;
  if (phase_ == Phase::up && mouseWanted_ && !wasWanted) send(mouseOn);
  return mouseWanted_;
}

std::optional<MouseEvent> Terminal::nextEvent() {
  if (phase_ == Phase::up) {
    handleSignals();
    pump();
  }
  return input_.mouse().nextEvent();
}

bool Terminal::eventWaiting() {
  if (phase_ == Phase::up) {
    handleSignals();
    pump();
  }
  return input_.mouse().eventWaiting();
}

// ---- time and sound ----

void Terminal::sleepWatching(std::uint32_t milliseconds) {
  std::int64_t until = nowMilliseconds() + milliseconds;
  for (;;) {
    std::int64_t left = until - nowMilliseconds();
    if (left <= 0) return;
    pollfd p{signals_->fd(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) > 0) {
      handleSignals();
      present();  // a resize repaints at once
    }
  }
}

void Terminal::pause(std::uint32_t milliseconds) {
  present();
  emptyPolls_ = 0;
  sleepWatching(milliseconds);
}

void Terminal::tone(std::uint32_t, std::uint32_t milliseconds) {
  present();
  if (milliseconds >= audibleTone && phase_ == Phase::up) send(tty_->bell);
  emptyPolls_ = 0;
  sleepWatching(milliseconds);
}

void Terminal::silence(std::uint32_t milliseconds) {
  present();
  emptyPolls_ = 0;
  sleepWatching(milliseconds);
}

}  // namespace qv

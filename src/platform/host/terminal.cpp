/*
 * Drives the real terminal through a phase that moves from dormant to up, back and forth to
 * suspended, and at last to finished. Drawing and reading bring it up on demand; present() sends
 * the screen's changes, and pump() takes in keys and mouse reports. Waits also watch the signal
 * pipe, so that a resize repaints and a terminating signal ends the run through endRun(). A failed
 * read or write merely sets closed_, which the next pump() turns into a hangup. Curses supplies
 * the modes and the alternate screen, while the drawing goes out as bytes through send().
 */
#include "platform/host/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
// term.h names every capability as a macro; these two clash with ours.
#undef tone
#undef bell

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/host/terminfo_controls.h"
#include "platform/run_end.h"

namespace qv {

namespace {

// Idle polls without a pause between them wait this long for input.
constexpr int idleWait = 100;
// Tones at least this long ring the bell; the key click is shorter.
constexpr std::uint32_t audibleTone = 50;

constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

// Monotonic, so setting the system clock neither stretches nor cuts short a deadline.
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
  // tigetnum gives a negative number when there is no such capability, which ends up as 8 here; 88
  // colours are treated as 16.
  colours.count = count >= 256 ? 256 : count >= 16 ? 16 : 8;
  const char* colorterm = std::getenv("COLORTERM");
  colours.trueColour = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  return colours;
}

}  // namespace

struct Terminal::Tty {
  int fd = -1;
  std::FILE* file = nullptr;
  SCREEN* screen = nullptr;
  bool alternateScreen = false;
  std::string bell;
};

Terminal::Terminal() : screen_(wantsMonochrome()) {}

Terminal::~Terminal() { shutdown(); }

// ---- bringing the terminal up and down ----

bool Terminal::bringUp() {
  // One attempt per run: the phase becomes unavailable before anything can fail, so after a
  // failure later calls return false without opening the terminal again.
  if (phase_ != Phase::dormant) return phase_ == Phase::up;
  phase_ = Phase::unavailable;
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  std::FILE* file = ::fdopen(fd, "r+");
  if (!file) {
    ::close(fd);
    return false;
  }
  // Our handlers first: curses then leaves these signals alone.
  signals_.install();
  SCREEN* screen = newterm(terminalName(), file, file);
  // An unknown TERM makes the first newterm fail; xterm is then assumed.
  if (!screen) screen = newterm("xterm", file, file);
  if (!screen) {
    // Closes fd too, since fdopen gave it to the stream.
    std::fclose(file);
    signals_.uninstall();
    return false;
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  refresh();  // curses enters the alternate screen and saves the modes it set
  tty_ = std::make_unique<Tty>();
  tty_->fd = fd;
  tty_->file = file;
  tty_->screen = screen;
  // Without rmcup there is no separate screen to leave, so shutdown() has to clear what was drawn.
  tty_->alternateScreen = !capability("rmcup").empty();
  tty_->bell = capability("bel");
  if (tty_->bell.empty()) tty_->bell = "\a";
  // Has to follow newterm, as the capabilities are read from the terminal set up last.
  controls_ = std::make_unique<TerminfoControls>();
  screen_.attach(*controls_, terminalColours());

  static constexpr struct {
    const char* name;
    std::uint8_t scanCode;
  } keys[] = {{"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
              {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"khome", 71}, {"kcuu1", 72},
              {"kpp", 73},   {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},  {"kcud1", 80}, {"knp", 81},
              {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15}};
  // Ties the string this terminal sends for a key to the PC scan code: whatever kcuu1 holds stands
  // for cursor up, 72.
  for (const auto& k : keys) input_.addSequence(capability(k.name), k.scanCode);
  mouseCapable_ = !capability("kmous").empty();

  phase_ = Phase::up;
  querySize();
  std::string start = controls_->hideCursor();
  // reset() may have asked for the mouse while the terminal was still dormant; its reports are
  // switched on here.
  if (mouseWanted_) start += mouseOn;
  send(start);
  return true;
}

bool Terminal::ensureUp() {
  // A suspended terminal comes back only once resumeLater() was called. While another program
  // still holds it this returns false, and the key-reading callers then end the run.
  if (phase_ == Phase::suspended && resumeLater_) {
    resumeLater_ = false;
    resume();
  }
  if (phase_ == Phase::dormant) bringUp();
  return phase_ == Phase::up;
}

void Terminal::shutdown() {
  // A second call finds no tty_ and sends nothing. The phase ends as finished, not dormant, so a
  // later draw cannot bring the terminal up again.
  if (tty_) {
    if (phase_ == Phase::up) {
      std::string last = "\x1b[m";
      if (mouseWanted_) last += mouseOff;
      last += controls_->showCursor();
      if (!tty_->alternateScreen) last += controls_->clearScreen();
      send(last);
      if (mouseWanted_) {
        // Reports already on their way are swallowed with the rest.
        pollfd p{tty_->fd, POLLIN, 0};
        // One deadline for the whole drain: a steady stream of reports cannot hold up the exit
        // beyond about 30 ms.
        std::int64_t until = nowMilliseconds() + 30;
        char scratch[256];
        while (!closed_ && ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, until - nowMilliseconds()))) > 0) {
          if (::read(tty_->fd, scratch, sizeof scratch) <= 0) break;
        }
      }
      ::tcflush(tty_->fd, TCIFLUSH);
      endwin();
    } else {
      ::tcflush(tty_->fd, TCIFLUSH);
    }
    // The screen still refers to the stream, so it goes first.
    delscreen(tty_->screen);
    std::fclose(tty_->file);
    tty_.reset();
  }
  signals_.releaseInterrupts();
  signals_.uninstall();
  input_.clear();
  phase_ = Phase::finished;
}

void Terminal::suspend() {
  signals_.holdInterrupts();
  if (phase_ != Phase::up) return;
  std::string last = "\x1b[m";
  if (mouseWanted_) last += mouseOff;
  last += controls_->showCursor();
  send(last);
  endwin();
  phase_ = Phase::suspended;
  // send() looks at tty_ and closed_, not at the phase, so these bytes still go out after endwin.
  send(screen_.handOver());
}

void Terminal::resume() {
  signals_.releaseInterrupts();
  if (phase_ != Phase::suspended) return;
  refresh();  // curses puts its modes and the alternate screen back
  phase_ = Phase::up;
  // The window may have changed size while the other program ran.
  querySize();
  std::string start = controls_->hideCursor();
  if (mouseWanted_) start += mouseOn;
  send(start);
  present();
}

void Terminal::holdOutput(const std::string& prompt) {
  // Works without bring-up as well, on a descriptor of its own that is closed again below.
  int fd = tty_ ? tty_->fd : ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    termios saved{};
    bool haveModes = ::tcgetattr(fd, &saved) == 0;
    termios raw = saved;
    if (haveModes) {
      // ISIG is left as it was, so Ctrl-C can still raise a signal here. VMIN 1 with VTIME 0 makes
      // the read wait for one byte.
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(fd, TCSANOW, &raw);
    }
    // Cyan and blinking, as the system draws it, on the line below the output.
    std::string line = "\r\n\x1b[5;36m" + cp437ToUtf8(prompt) + "\x1b[m";
    if (::write(fd, line.data(), line.size()) < 0) {
    }
    unsigned char bytes[64];
    ssize_t n = -1;
    do {
      n = ::read(fd, bytes, 1);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      // The rest of an escape sequence arrives at once; keep it whole.
      pollfd p{fd, POLLIN, 0};
      ssize_t more = 0;
      // Cursor up may come as ESC [ A: the first read takes ESC, and this one fetches the other
      // two bytes if they arrive within 30 ms.
      if (::poll(&p, 1, 30) > 0) more = ::read(fd, bytes + 1, sizeof bytes - 1);
      input_.keep(std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(n + (more > 0 ? more : 0))));
    }
    if (haveModes) ::tcsetattr(fd, TCSANOW, &saved);
    if (phase_ != Phase::suspended && ::write(fd, "\r\n", 2) < 0) {
      // The menus never came up: leave the user's shell on a fresh line.
    }
    if (!tty_) ::close(fd);
  }
  if (phase_ == Phase::suspended) {
    // Cleared first, or the flag would outlive this resume and cut short the next suspension.
    resumeLater_ = false;
    resume();
  }
}

void Terminal::endRun(int signal) {
  shutdown();
  // The shell's convention: SIGTERM, 15, ends the run with 143.
  throw RunEnded{128 + signal};
}

void Terminal::querySize() {
  winsize size{};
  // Some terminals report 0 by 0; the standard screen size is used then, as when the call fails.
  if (tty_ && ::ioctl(tty_->fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    screen_.resize(size.ws_col, size.ws_row);
  } else {
    screen_.resize(screenColumns, screenRows);
  }
}

void Terminal::handleSignals() {
  bool resized = false;
  int ending = 0;
  for (int signal : signals_.take()) {
    if (signal == SIGWINCH) {
      resized = true;
    } else if (ending == 0) {
      // The first terminating signal wins, and it takes precedence over a resize. Several resizes
      // in one batch cost a single size query.
      ending = signal;
    }
  }
  if (ending) endRun(ending);
  if (resized && phase_ == Phase::up) querySize();
}

// ---- output ----

void Terminal::send(const std::string& bytes) {
  if (!tty_ || closed_) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(tty_->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The output queue is full: wait up to 100 ms for room and try the same bytes again.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{tty_->fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) {
      // Recorded, not thrown, because shutdown() itself sends through here.
      closed_ = true;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void Terminal::present() {
  handleSignals();
  if (phase_ == Phase::suspended && resumeLater_) {
    resumeLater_ = false;
    resume();
    // resume() has already called present() with the phase up.
    return;
  }
  if (phase_ == Phase::dormant) {
    if (screen_.untouched()) return;
    // A run without a terminal carries on undrawn; it ends when it first asks for a key.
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
  // Tested before the hangup flags, so that bytes sent just before the terminal closed are still
  // read.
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
}

bool Terminal::keyWaiting() {
  if (!ensureUp()) endRun(SIGHUP);
  present();
  pump();
  // The first empty poll in a row answers at once; from the second on, each waits up to 100 ms. A
  // key, a pause or a sound resets the count.
  if (!input_.keyWaiting() && ++emptyPolls_ >= 2) {
    // A loop polling without pausing must not burn a core; a key ends the wait at once.
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, idleWait);
    present();
    pump();
  }
  if (!input_.keyWaiting()) return false;
  emptyPolls_ = 0;
  return true;
}

bool Terminal::waitForKey(std::uint32_t milliseconds, Clock&) {
  if (!ensureUp()) endRun(SIGHUP);
  present();
  pump();
  // A fixed deadline: being woken by a mouse report or a resize does not lengthen the wait. With 0
  // the loop ends after the one check already made.
  const std::int64_t until = nowMilliseconds() + milliseconds;
  while (!input_.keyWaiting()) {
    const std::int64_t left = until - nowMilliseconds();
    if (left <= 0) break;
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(left));
    handleSignals();
    present();
    pump();
  }
  emptyPolls_ = 0;
  return input_.keyWaiting();
}

std::uint8_t Terminal::readByte() {
  if (!ensureUp()) endRun(SIGHUP);
  for (;;) {
    present();
    pump();
    if (input_.keyWaiting()) break;
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, -1);
  }
  emptyPolls_ = 0;
  return input_.takeKey();
}

void Terminal::flush() {
  if (phase_ != Phase::up) return;
  // Takes in what has already reached the terminal, so that it is discarded too.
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
      // setupterm replaces the current terminal description, which capability() reads; the earlier
      // one is put back afterwards.
      TERMINAL* previous = cur_term;
      int error = 0;
      if (setupterm(const_cast<char*>(terminalName()), -1, &error) == OK) {
        mouseCapable_ = !capability("kmous").empty();
        del_curterm(cur_term);
      }
      set_curterm(previous);
    }
  }
  mouseChecked_ = true;
  input_.pointer() = MousePointer{};
  bool wasWanted = mouseWanted_;
  mouseWanted_ = mouseCapable_;
  // Sent only when the mouse was off until now. If the terminal is not up, bringUp() or resume()
  // sends it.
  if (phase_ == Phase::up && mouseWanted_ && !wasWanted) send(mouseOn);
  return mouseWanted_;
}

MouseState Terminal::state() {
  // Asking for the mouse does not bring the terminal up; until then the stored pointer state is
  // returned.
  if (phase_ == Phase::up) {
    handleSignals();
    pump();
  }
  return input_.pointer().state();
}

void Terminal::setPosition(std::uint16_t x, std::uint16_t y) { input_.pointer().setPosition(x, y); }

// ---- time and sound ----

void Terminal::sleepWatching(std::uint32_t milliseconds) {
  std::int64_t until = nowMilliseconds() + milliseconds;
  for (;;) {
    std::int64_t left = until - nowMilliseconds();
    if (left <= 0) return;
    // Only the signal pipe is watched: a key typed meanwhile stays unread and does not shorten the
    // pause.
    pollfd p{signals_.fd(), POLLIN, 0};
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
  // The pitch is ignored: 50 ms rings the bell, 49 ms passes in silence.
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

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
#include "platform/run_end.h"

namespace qv {

namespace {

enum TextId { tooSmallText };
constexpr const char* texts[] = {
    "QUORVANTELLIS needs a terminal of at least 80 x 25. Please make this one larger.",
};

// Idle polls without a pause between them wait this long for input.
constexpr int idleWait = 100;
// Tones at least this long ring the bell; the key click is shorter.
constexpr std::uint32_t audibleTone = 50;

constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

std::string capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The terminal's own control strings, from terminfo; ECMA-48 where it has none.
class TerminfoControls : public TerminalControls {
 public:
  TerminfoControls()
      : cup_(capability("cup")),
        hpa_(capability("hpa")),
        cuf_(capability("cuf")),
        cuf1_(capability("cuf1")),
        civis_(capability("civis")),
        cnorm_(capability("cnorm")),
        clear_(capability("clear")),
        repeat_(!capability("rep").empty()) {}

  std::string moveTo(int row, int column) const override {
    if (cup_.empty()) return TerminalControls::moveTo(row, column);
    return tiparm(cup_.c_str(), row, column);
  }
  std::string toColumn(int column) const override {
    if (hpa_.empty()) return {};
    return tiparm(hpa_.c_str(), column);
  }
  std::string right(int count) const override {
    if (count == 1 && !cuf1_.empty()) return cuf1_;
    if (cuf_.empty()) return {};
    return tiparm(cuf_.c_str(), count);
  }
  std::string hideCursor() const override { return civis_.empty() ? TerminalControls::hideCursor() : civis_; }
  std::string showCursor() const override { return cnorm_.empty() ? TerminalControls::showCursor() : cnorm_; }
  std::string clearScreen() const override { return clear_.empty() ? TerminalControls::clearScreen() : clear_; }
  bool canRepeat() const override { return repeat_; }

 private:
  std::string cup_, hpa_, cuf_, cuf1_, civis_, cnorm_, clear_;
  bool repeat_;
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

}  // namespace

struct Terminal::Tty {
  int fd = -1;
  std::FILE* file = nullptr;
  SCREEN* screen = nullptr;
  bool alternateScreen = false;
  std::string bell;
};

Terminal::Terminal() : monochrome_(wantsMonochrome()), mode_(monochrome_ ? 7 : 3), colours_({}, monochrome_) {
  for (int i = 0; i < videoBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
  blank_ = cells_;
  presented_ = cells_;
}

Terminal::~Terminal() { shutdown(); }

void Terminal::setCursor(int column, int row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

void Terminal::cursor(int& column, int& row) const {
  column = cursorColumn_;
  row = cursorRow_;
}

void Terminal::setVideoMode(std::uint8_t mode) {
  mode_ = mode;
  for (int i = 0; i < videoBytes; i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 7;
  }
  colours_.resetPalette();
  colours_.setMonochrome(mode == 7);
}

EgaInformation Terminal::egaInformation() {
  if (monochrome_) return {};
  return EgaInformation{true, 0};
}

void Terminal::setPaletteRegister(std::uint8_t index, std::uint8_t value) {
  if (!monochrome_) colours_.setPaletteRegister(index, value);
}

// ---- bringing the terminal up and down ----

bool Terminal::bringUp() {
  if (phase_ != Phase::dormant) return phase_ == Phase::up;
  phase_ = Phase::unavailable;
  int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    std::fprintf(stderr, "qv: a terminal is needed to show the menus (/dev/tty: %s)\n", std::strerror(errno));
    return false;
  }
  std::FILE* file = ::fdopen(fd, "r+");
  if (!file) {
    ::close(fd);
    return false;
  }
  // Our handlers first: curses then leaves these signals alone.
  signals_.install();
  SCREEN* screen = newterm(terminalName(), file, file);
  if (!screen) screen = newterm("xterm", file, file);
  if (!screen) {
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
  tty_->alternateScreen = !capability("rmcup").empty();
  tty_->bell = capability("bel");
  if (tty_->bell.empty()) tty_->bell = "\a";
  controls_ = std::make_unique<TerminfoControls>();
  writer_ = std::make_unique<FrameWriter>(*controls_);
  colours_.setTerminalColours(terminalColours());

  static constexpr struct {
    const char* name;
    std::uint8_t scanCode;
  } keys[] = {{"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
              {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"khome", 71}, {"kcuu1", 72},
              {"kpp", 73},   {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79},  {"kcud1", 80}, {"knp", 81},
              {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15}};
  for (const auto& k : keys) decoder_.addSequence(capability(k.name), k.scanCode);
  mouseCapable_ = !capability("kmous").empty();

  phase_ = Phase::up;
  querySize();
  std::string start = controls_->hideCursor();
  if (mouseWanted_) start += mouseOn;
  send(start);
  writer_->forget();
  return true;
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
      std::string last = "\x1b[m";
      if (mouseWanted_) last += mouseOff;
      last += controls_->showCursor();
      if (!tty_->alternateScreen) last += controls_->clearScreen();
      send(last);
      if (mouseWanted_) {
        // Reports already on their way are swallowed with the rest.
        pollfd p{tty_->fd, POLLIN, 0};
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
    delscreen(tty_->screen);
    std::fclose(tty_->file);
    tty_.reset();
  }
  signals_.releaseInterrupts();
  signals_.uninstall();
  source_.clear();
  keys_.clear();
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
  // The program gets the screen the system prepared for it (cleared, perhaps
  // with a banner) on the terminal's own screen, and starts below what it shows.
  int lastUsed = 0;
  for (int r = screenRows; r >= 1 && !lastUsed; --r)
    for (int c = 1; c <= screenColumns; ++c)
      if (cells_[VideoMemory::offset(c, r)] != ' ') {
        lastUsed = r;
        break;
      }
  const bool below = lastUsed >= cursorRow_;
  const int row = below ? std::min(lastUsed + 1, screenRows) : cursorRow_;
  std::string console;
  FrameWriter writer(*controls_);
  writer.write(cells_, colours_.styles(), below ? 1 : cursorColumn_, row, console);
  console += "\x1b[m";
  send(console);
}

void Terminal::resume() {
  signals_.releaseInterrupts();
  if (phase_ != Phase::suspended) return;
  refresh();  // curses puts its modes and the alternate screen back
  phase_ = Phase::up;
  querySize();
  std::string start = controls_->hideCursor();
  if (mouseWanted_) start += mouseOn;
  send(start);
  writer_->forget();
  noticeShown_ = false;
  present();
}

void Terminal::holdOutput(const std::string& prompt) {
  int fd = tty_ ? tty_->fd : ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    termios saved{};
    bool haveModes = ::tcgetattr(fd, &saved) == 0;
    termios raw = saved;
    if (haveModes) {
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
      if (::poll(&p, 1, 30) > 0) more = ::read(fd, bytes + 1, sizeof bytes - 1);
      for (ssize_t i = 0; i < n + (more > 0 ? more : 0); ++i) source_.pushBack(bytes[i]);
    }
    if (haveModes) ::tcsetattr(fd, TCSANOW, &saved);
    if (phase_ != Phase::suspended && ::write(fd, "\r\n", 2) < 0) {
      // The menus never came up: leave the user's shell on a fresh line.
    }
    if (!tty_) ::close(fd);
  }
  if (phase_ == Phase::suspended) {
    resumeLater_ = false;
    resume();
  }
}

void Terminal::endRun(int signal) {
  shutdown();
  throw RunEnded{128 + signal};
}

void Terminal::querySize() {
  winsize size{};
  if (tty_ && ::ioctl(tty_->fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    width_ = size.ws_col;
    height_ = size.ws_row;
  } else {
    width_ = screenColumns;
    height_ = screenRows;
  }
}

void Terminal::handleSignals() {
  bool resized = false;
  int ending = 0;
  for (int signal : signals_.take()) {
    if (signal == SIGWINCH) {
      resized = true;
    } else if (ending == 0) {
      ending = signal;
    }
  }
  if (ending) endRun(ending);
  if (resized && phase_ == Phase::up) {
    querySize();
    writer_->forget();
    noticeShown_ = false;
  }
}

// ---- output ----

void Terminal::send(const std::string& bytes) {
  if (!tty_ || closed_) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(tty_->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{tty_->fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) {
      closed_ = true;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void Terminal::showNotice() {
  std::string text = texts[tooSmallText];
  if (static_cast<int>(text.size()) > width_ * height_) text.resize(static_cast<std::size_t>(width_ * height_));
  send("\x1b[m" + controls_->clearScreen() + controls_->hideCursor() + text);
  noticeShown_ = true;
  writer_->forget();
}

void Terminal::paint() {
  if (width_ < screenColumns || height_ < screenRows) {
    if (!noticeShown_) showNotice();
    return;
  }
  std::string out;
  writer_->write(cells_, colours_.styles(), cursorColumn_, cursorRow_, out);
  send(out);
  presented_ = cells_;
  presentedGeneration_ = colours_.generation();
  presentedColumn_ = cursorColumn_;
  presentedRow_ = cursorRow_;
}

void Terminal::present() {
  handleSignals();
  if (phase_ == Phase::suspended && resumeLater_) {
    resumeLater_ = false;
    resume();
    return;
  }
  if (phase_ == Phase::dormant) {
    if (cells_ == blank_) return;
    if (!bringUp()) return;
  }
  if (phase_ != Phase::up) return;
  if (writer_->knowsScreen() && cells_ == presented_ && presentedGeneration_ == colours_.generation() &&
      presentedColumn_ == cursorColumn_ && presentedRow_ == cursorRow_)
    return;
  paint();
}

// ---- input ----

std::optional<std::uint8_t> Terminal::TtySource::get(int milliseconds) {
  if (buffer_.empty()) fill(milliseconds);
  if (buffer_.empty()) return std::nullopt;
  std::uint8_t b = buffer_.front();
  buffer_.pop_front();
  return b;
}

void Terminal::TtySource::fill(int milliseconds) {
  if (!owner_.tty_ || owner_.closed_) return;
  pollfd p{owner_.tty_->fd, POLLIN, 0};
  int ready = ::poll(&p, 1, milliseconds);
  if (ready <= 0) return;
  if (p.revents & POLLIN) {
    std::uint8_t chunk[512];
    ssize_t n = ::read(owner_.tty_->fd, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.insert(buffer_.end(), chunk, chunk + n);
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    owner_.closed_ = true;  // end of file or EIO: the terminal is gone
    return;
  }
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) owner_.closed_ = true;
}

void Terminal::pump() {
  if (phase_ != Phase::up) return;
  source_.fill(0);
  while (!source_.empty()) {
    std::optional<InputEvent> event = decoder_.next();
    if (!event) continue;
    if (event->kind == InputEvent::Kind::mouse) {
      pointer_.report(event->mouse);
    } else {
      if (event->extended) keys_.push_back(0);
      keys_.push_back(event->code);
    }
  }
  if (closed_) endRun(SIGHUP);
}

bool Terminal::keyWaiting() {
  if (!ensureUp()) endRun(SIGHUP);
  present();
  pump();
  if (keys_.empty() && ++emptyPolls_ >= 2) {
    // A loop polling without pausing must not burn a core; a key ends the wait at once.
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, idleWait);
    present();
    pump();
  }
  if (keys_.empty()) return false;
  emptyPolls_ = 0;
  return true;
}

bool Terminal::waitForKey(std::uint32_t milliseconds, Clock&) {
  if (!ensureUp()) endRun(SIGHUP);
  present();
  pump();
  const std::int64_t until = nowMilliseconds() + milliseconds;
  while (keys_.empty()) {
    const std::int64_t left = until - nowMilliseconds();
    if (left <= 0) break;
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(left));
    handleSignals();
    present();
    pump();
  }
  emptyPolls_ = 0;
  return !keys_.empty();
}

std::uint8_t Terminal::readByte() {
  if (!ensureUp()) endRun(SIGHUP);
  for (;;) {
    present();
    pump();
    if (!keys_.empty()) break;
    pollfd p[2] = {{tty_->fd, POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
    ::poll(p, 2, -1);
  }
  emptyPolls_ = 0;
  std::uint8_t byte = keys_.front();
  keys_.pop_front();
  return byte;
}

void Terminal::flush() {
  if (phase_ != Phase::up) return;
  pump();
  keys_.clear();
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
      if (setupterm(const_cast<char*>(terminalName()), -1, &error) == OK) {
        mouseCapable_ = !capability("kmous").empty();
        del_curterm(cur_term);
      }
      set_curterm(previous);
    }
  }
  mouseChecked_ = true;
  pointer_ = MousePointer{};
  bool wasWanted = mouseWanted_;
  mouseWanted_ = mouseCapable_;
  if (phase_ == Phase::up && mouseWanted_ && !wasWanted) send(mouseOn);
  return mouseWanted_;
}

MouseState Terminal::state() {
  if (phase_ == Phase::up) {
    handleSignals();
    pump();
  }
  return pointer_.state();
}

void Terminal::setPosition(std::uint16_t x, std::uint16_t y) { pointer_.setPosition(x, y); }

// ---- time and sound ----

void Terminal::sleepWatching(std::uint32_t milliseconds) {
  std::int64_t until = nowMilliseconds() + milliseconds;
  for (;;) {
    std::int64_t left = until - nowMilliseconds();
    if (left <= 0) return;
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

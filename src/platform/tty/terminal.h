#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/posix/host_console.h"
#include "platform/speaker.h"
#include "platform/terminal/console_input.h"
#include "platform/terminal/text_screen.h"

// terminfo's description of a terminal (TERMINAL of term.h).
struct term;

namespace qv {

class SignalPipe;
class TerminalControls;

// The exit code of a run whose terminal cannot show the screen (no cursor addressing).
inline constexpr int terminalRefused = 1;

// The POSIX console: /dev/tty described by terminfo, standing in for the
// adapter's screen, the keyboard, the mouse and the speaker. Video memory
// (screen()) is the truth; the terminal is shown what changed whenever the
// system waits. It is brought up only when something is first drawn or read,
// so a run that only writes a batch never touches the screen. A terminal that
// cannot address the cursor is refused with a message on stderr. Terminating
// signals and a closed terminal end the run by throwing RunEnded{128 + signal}
// after the terminal is restored.
class Terminal : public Keyboard, public Mouse, public Speaker, public HostConsole, private ByteFeed {
 public:
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Video memory and the adapter.
  TextScreen& screen() { return screen_; }

  // Keyboard. A wait sleeps on the terminal until input, a signal or the deadline.
  bool keyWaiting() override;
  std::uint8_t readByte() override;
  void flush() override;
  bool waitForKey(Deadline deadline, Clock& clock, Mouse* mouse) override;

  // Mouse: presses and the wheel, where the terminal reports them.
  bool reset() override;
  std::optional<MouseEvent> nextEvent() override;
  bool eventWaiting() override;

  // Speaker: tones of 50 ms or more ring the bell; either way the time passes.
  void tone(std::uint32_t hertz, std::uint32_t milliseconds) override;
  void silence(std::uint32_t milliseconds) override;

  // Shows what changed in video memory.
  void present();
  // Clock::pause: shows changes, then waits, still noticing signals.
  void pause(std::uint32_t milliseconds) override;
  // Hands the terminal to another program and takes it back, repainting.
  void suspend();
  void resume();
  // After a program: the terminal is taken back at the next draw or read, so
  // that holdOutput can first keep the program's output in view.
  void resumeLater() { resumeLater_ = true; }
  void handOver() override {
    suspend();
    resumeLater();
  }
  // On the terminal's own screen, on the row after what the program left:
  // `failure` (why a program could not start) when there is one, then the
  // prompt; waits for a key, which stays for the next read, and clears the
  // prompt's row again. Then takes the terminal back.
  void holdOutput(const std::string& failure, const std::string& prompt) override;
  // Waits for the program `child`, started on the terminal handed over. A
  // hang-up or SIGTERM meanwhile is passed on to it as a hang-up, and the run
  // ends by that signal once the program has ended, or after a short grace.
  void waitForProgram(int child) override;
  // Restores the terminal as it was found; safe to call more than once.
  void shutdown();

 private:
  struct Tty;
  enum class Phase { dormant, up, suspended, unavailable, finished };

  // ByteFeed: what the terminal has sent, waiting up to `milliseconds`.
  void fill(std::deque<std::uint8_t>& bytes, int milliseconds) override;

  bool bringUp();
  bool ensureUp();
  void enterScreen();
  void leaveScreen();
  void querySize();
  void handleSignals();
  void pump();
  bool inputWaiting(bool mouseToo);
  // Sleeps until the terminal sends something or a signal comes; -1: no limit.
  void sleepOnTerminal(int milliseconds);
  [[noreturn]] void endRun(int signal);
  void send(const std::string& bytes);
  void sleepWatching(std::uint32_t milliseconds);

  TextScreen screen_;
  Phase phase_ = Phase::dormant;
  std::unique_ptr<Tty> tty_;
  std::unique_ptr<TerminalControls> controls_;
  std::unique_ptr<SignalPipe> signals_;
  bool closed_ = false;
  bool trimmed_ = false;
  bool resumeLater_ = false;

  ConsoleInput input_{*this};
  int emptyPolls_ = 0;

  // The description read before the bring-up (term.h's TERMINAL), until it takes it.
  ::term* early_ = nullptr;
  bool mouseWanted_ = false;
  bool mouseCapable_ = false;
  bool mouseChecked_ = false;
};

}  // namespace qv

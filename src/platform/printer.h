#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

namespace printerstatus {
inline constexpr std::uint8_t timeOut = 0x01;
inline constexpr std::uint8_t ioError = 0x08;
inline constexpr std::uint8_t selected = 0x10;
inline constexpr std::uint8_t outOfPaper = 0x20;
inline constexpr std::uint8_t acknowledge = 0x40;
inline constexpr std::uint8_t notBusy = 0x80;
// The one status a printer may be printed on with: not busy and selected, nothing else.
inline constexpr std::uint8_t ready = notBusy | selected;
}  // namespace printerstatus

enum class PrintResult {
  done,
  failed,  // the printer refused the bytes, or the command ended badly or too early
  gaveUp,  // the printer did not take them, and the caller stopped waiting
};

// The first parallel printer. What is printed goes out as one job: started,
// written, ended (or cancelled).
class Printer {
 public:
  // Asked again and again while the printer does not take bytes or does not
  // finish; it should wait a little itself. False stops the wait.
  using KeepWaiting = std::function<bool()>;

  virtual ~Printer() = default;
  // What stands for the printer: a file, or "|" and a host command that gets
  // the printed bytes on its standard input. Empty: the machine's own choice.
  virtual void select(const std::string& name) = 0;
  // Opens the file or starts the command, and returns the printer's status
  // byte. A job is open only when that is exactly `printerstatus::ready`.
  virtual std::uint8_t startJob() = 0;
  // On `failed` or `gaveUp` the job must be cancelled.
  virtual PrintResult write(const std::string& bytes, const KeepWaiting& keepWaiting) = 0;
  // The file closed, or the command's input closed and its end awaited: done
  // only when it ended well.
  virtual PrintResult endJob(const KeepWaiting& keepWaiting) = 0;
  // Whatever the job's state: the file closed, or the command stopped.
  virtual void cancelJob() = 0;
};

}  // namespace qv

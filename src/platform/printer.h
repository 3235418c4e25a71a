#pragma once
#include <cstdint>
#include <string>

namespace qv {

namespace printerstatus {
inline constexpr std::uint8_t timeOut = 0x01;
inline constexpr std::uint8_t ioError = 0x08;
inline constexpr std::uint8_t selected = 0x10;
inline constexpr std::uint8_t outOfPaper = 0x20;
inline constexpr std::uint8_t acknowledge = 0x40;
inline constexpr std::uint8_t notBusy = 0x80;
}  // namespace printerstatus

// The first parallel printer.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::uint8_t status() = 0;
  virtual bool write(const std::string& bytes) = 0;
};

}  // namespace qv

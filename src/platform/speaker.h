/*
 * The interface through which tones and silences of a given length are requested.
 */
#pragma once
#include <cstdint>

namespace qv {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(std::uint32_t hertz, std::uint32_t milliseconds) = 0;
  virtual void silence(std::uint32_t milliseconds) = 0;
};

}  // namespace qv

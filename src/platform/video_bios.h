#pragma once
#include <cstdint>

namespace qv {

// The answer of the EGA information call (function 12h, BL = 10h).
struct EgaInformation {
  bool cxChanged = false;
  std::uint8_t bh = 0xFF;
};

// BIOS video services, as far as the adapter detection and the palette need them.
class VideoBios {
 public:
  virtual ~VideoBios() = default;
  virtual std::uint8_t videoMode() = 0;              // function 0Fh
  virtual void setVideoMode(std::uint8_t mode) = 0;  // function 00h
  virtual bool videoStateSizeAnswered() = 0;         // function 1Ch: AL came back 1Ch (VGA)
  virtual bool displayCombinationAnswered() = 0;     // function 12h BL = 32h: AL came back 12h (MCGA)
  virtual EgaInformation egaInformation() = 0;       // function 12h BL = 10h
  virtual void setPaletteRegister(std::uint8_t index, std::uint8_t value) = 0;  // AX = 1000h
};

}  // namespace qv

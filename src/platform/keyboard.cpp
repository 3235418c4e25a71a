/*
 * Waits by looking once before each millisecond's pause, key before mouse, so a limit of 0 still
 * looks once.
 */
#include "platform/keyboard.h"

#include "platform/mouse.h"

namespace qv {

bool Keyboard::waitForKey(Deadline deadline, Clock& clock, Mouse* mouse) {
  for (std::uint32_t waited = 0;; ++waited) {
    if (keyWaiting()) return true;
    if (mouse && mouse->eventWaiting()) return false;
    if (deadline.limited() && waited >= deadline.milliseconds()) return false;
    clock.pause(1);
  }
}

}  // namespace qv

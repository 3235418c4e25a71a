/*
 * Handles the data-entry window: define() sets its place, open() shows it, and close() acts only
 * after an open(), so repeated calls are harmless.
 */
#include "command/prompt_window.h"

#include "screen/window_numbers.h"
#include "screen/windows.h"

namespace qv {

void PromptWindow::define() { windows_.defineWindow(window::dataEntry, window::dataEntry, left, top, right, bottom); }

void PromptWindow::open() {
  windows_.openWindow(window::dataEntry);
  open_ = true;
}

void PromptWindow::close() {
  if (open_) windows_.closeWindow(window::dataEntry);
  open_ = false;
}

}  // namespace qv

/*
 * Wraps the help callback in the mode label and caret changes a field needs; with no callback set,
 * only those changes happen.
 */
#include "fields/field_help.h"

#include <string>

#include "screen/main_screen.h"
#include "screen/video_kit.h"

namespace qv {

void showFieldHelp(MainScreen& mainScreen, VideoKit& video, const ShowHelpTopic& help, std::string_view helpKey) {
  mainScreen.showModeLabel(modelabel::help);
  video.showCursor(false);
  if (help) help(std::string(helpKey));
  video.showCursor(true);
  mainScreen.showModeLabel(modelabel::edit);
  mainScreen.showHelpLine(helpline::field);
}

}  // namespace qv

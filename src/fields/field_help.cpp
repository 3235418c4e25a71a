#include "fields/field_help.h"

#include <string>

#include "screen/main_screen.h"

namespace qv {

void showFieldHelp(MainScreen& mainScreen, const ShowHelpTopic& help, std::string_view helpKey) {
  mainScreen.showModeLabel(modelabel::help);
  if (help) help(std::string(helpKey));
  mainScreen.showModeLabel(modelabel::edit);
  mainScreen.showHelpLine(helpline::field);
}

}  // namespace qv

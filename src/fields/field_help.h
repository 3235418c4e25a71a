#pragma once
#include <string_view>

#include "fields/field.h"

namespace qv {

class MainScreen;

// F1 in any field: the help topic between the HELP and EDIT mode labels, then
// the field's help line again.
void showFieldHelp(MainScreen& mainScreen, const ShowHelpTopic& help, std::string_view helpKey);

}  // namespace qv

#pragma once
#include <string_view>

#include "fields/field.h"

namespace qv {

class MainScreen;
class VideoKit;

// F1 in any field: the help topic between the HELP and EDIT mode labels, then
// the field's help line again. The field's caret is off while the help shows.
void showFieldHelp(MainScreen& mainScreen, VideoKit& video, const ShowHelpTopic& help, std::string_view helpKey);

}  // namespace qv

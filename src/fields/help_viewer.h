#pragma once
#include <string>

namespace qv {

// What a field offers on F1: the help viewer of the shell, lent to the field
// editors when they are built.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // Shows the topic `key` of the help file `file` and returns when the user leaves it.
  virtual void showHelpTopic(const std::string& file, const std::string& key) = 0;
};

}  // namespace qv

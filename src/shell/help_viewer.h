#pragma once
#include <string>

#include "platform/disk.h"

namespace qv {

class KeyboardInput;
class Messages;
class ScreenKit;

// F1 everywhere: a topic of the help file in window 10 until Esc.
class HelpViewer {
 public:
  // Lines of a topic after its key line, and the characters of each that show.
  static constexpr int topicLines = 19;
  static constexpr std::size_t lineWidth = 70;

  HelpViewer(Disk& disk, ScreenKit& kit, KeyboardInput& input, Messages& messages);

  // The topic is the line after the one that holds exactly `topic`. A topic
  // the file lacks shows message 20; a file that cannot be opened, message 8.
  // The caller keeps its mode label and help line; row 25 shows "<ESC>" here.
  void showHelpTopic(const std::string& fileName, const std::string& topic);

 private:
  Disk& disk_;
  ScreenKit& kit_;
  KeyboardInput& input_;
  Messages& messages_;
};

}  // namespace qv

#include "command/run_now.h"

#include "screen/text_helpers.h"

namespace qv {

LineFlow RunNow::processLine(char, const std::string& line, TranslationState& translation) {
  const char subCode = UpperCaseChar(CharAt(line, 5));
  if (subCode != 'N' && subCode != 'D') return LineFlow::next;
  const std::string command = Tail(line, 7);
  batch_.discard();
  // The batch is gone, so nothing is left for the launcher whatever came before.
  translation.BatchHasContent = false;
  host_.runNowBegin();
  if (subCode == 'N') {
    std::string::size_type blank = command.find(' ');
    std::string path = blank == std::string::npos ? command : command.substr(0, blank);
    std::string parameters = blank == std::string::npos ? std::string() : command.substr(blank + 1);
    if (!path.empty()) programs_.run(path, parameters);
  } else {
    programs_.run(host_.commandProcessor(), "/C " + command);
  }
  host_.runNowEnd(subCode == 'D');
  return LineFlow::end;
}

}  // namespace qv

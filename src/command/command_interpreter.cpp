#include "command/command_interpreter.h"

#include <algorithm>
#include <array>

#include "screen/messages.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// Positions 5 onwards: the code's argument.
std::string argument(const std::string& line) { return Tail(line, 5); }

int digitsAt(const std::string& line, std::size_t position, std::size_t width) {
  return StrToInt(position <= line.size() ? line.substr(position - 1, width) : std::string());
}

}  // namespace

CommandInterpreter::CommandInterpreter(MenuFiles& files, MenuTables& tables, BatchFile& batch, Programs& programs,
                                       CommandHost& host, MenuLocation& location)
    : files_(files), tables_(tables), batch_(batch), programs_(programs), host_(host), location_(location) {}

TranslationOutcome CommandInterpreter::TranslateCommandString() {
  batchHasContent_ = false;
  translationCancelled_ = false;
  if (batch_.create() != dos::ok) host_.showMessage(message::unableToCreateFile);

  const MenuOption& option = tables_.option(location_.box, location_.option);
  SplitCommandString(option.commandString.view(), lines_);

  bool ranOwnPath = false;
  for (int n = 1; n <= commandLineLimit && !lines_.line(n).empty(); ++n) {
    Flow flow = processLine(n);
    if (flow == Flow::endNow) {
      ranOwnPath = true;
      break;
    }
    if (flow == Flow::end || translationCancelled_) break;
  }
  if (!ranOwnPath) finish();
  return {batchHasContent_, translationCancelled_};
}

void CommandInterpreter::finish() {
  host_.closePromptWindow();
  batch_.finish(batchHasContent_);
  if (batch_.failed() && batchHasContent_) {
    // The launcher must not run half a batch, nor think there is one.
    if (batch_.createError() == dos::ok) host_.showMessage(message::writeError);
    batchHasContent_ = false;
  }
}

CommandInterpreter::Flow CommandInterpreter::processLine(int n) {
  const std::string line = lines_.line(n);
  if (line[0] != '[') {
    writePlain(n);
    return Flow::next;
  }
  switch (UpperCaseChar(CharAt(line, 2))) {
    case 'M': return repeat(n);
    case 'I': return include(n);
    case '*': writeFixed(n, "REM " + argument(line)); return Flow::next;
    case '-': writeFixed(n, "ECHO OFF"); return Flow::next;
    case '+': writeFixed(n, "ECHO ON"); return Flow::next;
    case 'E': writeFixed(n, "ECHO " + argument(line)); return Flow::next;
    case 'J': return jump(n);
    case '~': return relaunch(n, '^');
    case 'L': return relaunch(n, 'L');
    case 'X': return relaunch(n, 'X');
    case 'R': return runNow(n);
    // Prompts, variables and the calculator; the command timer and its cancel
    // keys; the settings codes: not built yet, the line does nothing.
    case 'B': case 'T': case 'W': case '%': case 'C': case '?': case '!': case 'D': case 'P': case 'V':
      return Flow::next;
    default:
      return Flow::next;  // an unknown code is ignored
  }
}

void CommandInterpreter::writePlain(int n) {
  batchHasContent_ = true;
  // References to variables and results are substituted here once prompts exist.
  batch_.writeLine(lines_.line(n), lines_.line(n));
}

void CommandInterpreter::writeFixed(int n, const std::string& text) {
  batchHasContent_ = true;
  batch_.writeLine(lines_.line(n), text);
}

CommandInterpreter::Flow CommandInterpreter::repeat(int n) {
  const std::string& line = lines_.line(n);
  const int a = StrToInt(std::string(1, CharAt(line, 5)));
  const int b = StrToInt(std::string(1, CharAt(line, 7)));
  if (a <= 0) return Flow::next;
  std::array<std::string, commandLineLimit + 1> block{};
  for (int j = 1; j <= a; ++j) block[static_cast<std::size_t>(j)] = lines_.line(n + j);
  if (b == 0) {
    // Running a lines zero times drops them.
    lines_.removeAfter(n, std::min(a, std::max(0, lines_.count() - n)));
    return Flow::next;
  }
  for (int k = 1; k < b; ++k) lines_.insertAfter(n, block, a);
  return Flow::next;
}

CommandInterpreter::Flow CommandInterpreter::include(int n) {
  const std::string& line = lines_.line(n);
  const int level = digitsAt(line, 5, 2);
  const int page = digitsAt(line, 7, 1);
  const int box = digitsAt(line, 8, 1);
  const int option = digitsAt(line, 9, 2);
  // optionBuffer may hold the editor's clipboard: when the read fails it is
  // not split, so nothing nobody chose can run.
  if (files_.readOneOption(level, page, box, option) != dos::ok) return Flow::next;
  CommandLineTable included;
  const int k = SplitCommandString(tables_.optionBuffer.commandString.view(), included);
  std::array<std::string, commandLineLimit + 1> block{};
  for (int j = 1; j <= k; ++j) block[static_cast<std::size_t>(j)] = included.line(j);
  lines_.insertAfter(n, block, k);
  return Flow::next;
}

CommandInterpreter::Flow CommandInterpreter::jump(int n) {
  const std::string& line = lines_.line(n);
  if (batchHasContent_) {
    batch_.writeLine(line, "QVL L" + line.substr(std::min<std::size_t>(4, line.size()), 6));
    return Flow::end;
  }
  int level = std::max(1, digitsAt(line, 5, 2));
  int page = std::max(1, digitsAt(line, 7, 1));
  files_.loadOptions(level, page);
  int box = std::clamp(digitsAt(line, 8, 1), 1, 6);
  files_.loadBoxes(level, page);
  int option = std::max(1, digitsAt(line, 9, 2));
  option = std::min(option, tables_.box(box).shownOptions());
  location_ = MenuLocation{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(box),
                           static_cast<std::uint8_t>(option)};
  return Flow::end;
}

CommandInterpreter::Flow CommandInterpreter::relaunch(int n, char mode) {
  const std::string& line = lines_.line(n);
  batchHasContent_ = true;
  const std::string prefix = std::string("QVL ") + mode;
  if (mode == 'X') {
    batch_.writeLine(line, prefix + line.substr(std::min<std::size_t>(4, line.size()), 6));
    return Flow::end;
  }
  const char subCode = UpperCaseChar(CharAt(line, 5));
  if (line.size() == 3 || (line.size() == 5 && subCode == 'I')) {
    batch_.writeLine(line, prefix + "011101");
  } else if (line.size() == 5 && subCode == 'C') {
    batch_.writeLine(line, prefix + locationDigits(location_));
  } else if (line.size() == 10) {
    batch_.writeLine(line, prefix + line.substr(4, 6));
  }
  return Flow::end;
}

CommandInterpreter::Flow CommandInterpreter::runNow(int n) {
  const std::string& line = lines_.line(n);
  const char subCode = UpperCaseChar(CharAt(line, 5));
  if (subCode != 'N' && subCode != 'D') return Flow::next;
  const std::string command = Tail(line, 7);
  batch_.discard();
  // The batch is gone, so nothing is left for the launcher whatever came before.
  batchHasContent_ = false;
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
  host_.closePromptWindow();
  return Flow::endNow;
}

}  // namespace qv

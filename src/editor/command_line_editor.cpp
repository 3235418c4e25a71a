/*
 * Lets the user edit the lines of a command in a window, one line at a time, with the table as the
 * lasting copy. openCommandWindow has to come first, since it sets the window position that all
 * later drawing uses. editCommandLines then loads a line into the working text and passes keys to
 * act and actExtended, whose result says whether to read on, load a line afresh or end the line.
 * Each change to the working text goes through store at once, so loading a line afresh loses
 * nothing.
 */
#include "editor/command_line_editor.h"

#include <algorithm>

#include "command/command_line_table.h"
#include "editor/command_pick_lists.h"
#include "platform/key_codes.h"
#include "screen/keyboard_input.h"
#include "screen/main_screen.h"
#include "screen/messages.h"
#include "screen/video_kit.h"
#include "screen/window_numbers.h"
#include "screen/windows.h"
#include "settings/settings_tables.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* title = " Command Strings ";
  const char* remain = " 255  Chars Remain! ";
  const char* helpKey = "CMD01";
};
constexpr Texts texts{};

// The command window and its colours; the option editor's colour set serves both of its windows.
constexpr int colourSet = window::optionEditor;
constexpr std::uint8_t windowLeft = 30, windowTop = 3, windowRight = 78, windowBottom = 24;
constexpr int commandLimit = 255;
constexpr std::size_t tabStep = 5;
constexpr int lastColumn = 80;

bool endsLine(std::uint8_t key) {
  return key == key::enter || key == key::ctrlE || key == key::ctrlX || key == key::ctrlZ;
}

}  // namespace

CommandLineEditor::CommandLineEditor(VideoKit& video, Windows& windows, const SettingsTables& settings,
                                     MainScreen& mainScreen, KeyboardInput& input, Messages& messages,
                                     ShowHelpTopic help, CommandPickLists& pickLists)
    : video_(video),
      windows_(windows),
      settings_(settings),
      mainScreen_(mainScreen),
      input_(input),
      messages_(messages),
      help_(std::move(help)),
      pickLists_(pickLists) {}

std::uint8_t CommandLineEditor::plainAttribute() const {
  const ColourSet& c = settings_.colourSet(colourSet);
  return VideoKit::makeAttr(c.bodyFore, c.bodyBack);
}

std::uint8_t CommandLineEditor::workingAttribute() const {
  const ColourSet& c = settings_.colourSet(colourSet);
  return VideoKit::makeAttr(c.accentFore, c.bodyBack);
}

void CommandLineEditor::openCommandWindow(const CommandLineTable& table) {
  windows_.closeWindow(window::dataEntry);
  windows_.defineWindow(window::dataEntry, colourSet, windowLeft, windowTop, windowRight, windowBottom);
  windows_.openWindow(window::dataEntry);
  left_ = windowLeft;
  top_ = windowTop;
  const ColourSet& c = settings_.colourSet(colourSet);
  video_.writeAt(left_ + 3, top_, VideoKit::makeAttr(c.barFore, c.barBack), texts.title);
  // Columns 33 to 74, which is 42 blanks: the separator, a gap and the 40 characters of a line end
  // exactly there.
  const std::string blank(static_cast<std::size_t>(windowRight - 4 - (left_ + 3) + 1), ' ');
  for (int row = top_ + 1; row <= windowBottom - 2; ++row) video_.writeAt(left_ + 3, row, plainAttribute(), blank);
  for (int i = 1; i <= shownLines; ++i) {
    video_.writeAt(left_ + 3, top_ + i, VideoKit::makeAttr(c.noticeFore, c.noticeBack), std::string(1, fieldSeparator));
    // Longer lines (picked or split from a longer command) are shown up to the frame.
    video_.writeAt(left_ + 5, top_ + i, plainAttribute(), head(table.line(i), typedWidth));
  }
  // The counter later overwrites the "255" in this text, which starts one column further right.
  video_.writeAt(left_ + 24, top_ + 20, plainAttribute(), texts.remain);
}

int CommandLineEditor::editCommandLines(CommandLineTable& table) {
  table_ = &table;
  line_ = 1;
  video_.setFullWindow();
  for (;;) {
    // The start of line L.
    cursor_ = 0;
    text_ = table.line(line_);
    showCounter();
    drawWorkingText();
    mainScreen_.showHelpLine(helpline::commandLines);
    After after = After::nextKey;
    while (after == After::nextKey) {
      placeCursor();
      video_.showCursor(true);
      after = act(input_.readKey());
      video_.showCursor(false);
      // A restart draws the counter itself, once the line and the cursor are set anew.
      if (after != After::restartLine) showCounter();
    }
    if (after == After::restartLine) continue;

    // Ending the line: Enter at its start ends the command before it.
    text_ = cursor_ == 0 ? std::string() : trimRight(text_, ' ');
    table.setLine(line_, text_);
    drawLine(line_, plainAttribute());
    if (text_.empty()) return line_ - 1;
    if (line_ == shownLines) return shownLines;
    ++line_;
  }
}

CommandLineEditor::After CommandLineEditor::act(std::uint8_t key) {
  // A special key arrives as two reads, a zero and then its scan code. Both must be taken here, or
  // the scan code would be read next as a character.
  if (key == 0) {
    const std::uint8_t scanCode = input_.readKey();
    // Help and the pick lists draw over the line: no caret over them.
    video_.showCursor(false);
    return actExtended(scanCode);
  }
  if (endsLine(key)) return After::endLine;
  if (key >= 32 && key <= 126) {
    // Typing inserts. In a line of exactly 40 characters the last one drops out to make room; a
    // longer line, which a pick can produce, loses none here.
    if (cursor_ < typedWidth) {
      if (text_.size() == typedWidth) text_.pop_back();
      // After Tab the cursor may stand past the end: the character goes where it is shown.
      if (cursor_ > text_.size()) text_.resize(cursor_, ' ');
      text_.insert(cursor_, 1, static_cast<char>(key));
      ++cursor_;
      store();
    }
  } else if (key == key::backspace) {
    if (cursor_ > 0) {
      // Past the end of the text there is nothing to erase, so the cursor only steps back.
      if (cursor_ <= text_.size()) text_.erase(cursor_ - 1, 1);
      --cursor_;
      store();
    }
  } else if (key == key::tab) {
    // Starting inside the text, a jump ends at most four columns past its end: with 3 characters
    // and the cursor at 2 it goes to 7.
    if (cursor_ < text_.size()) {
      cursor_ += tabStep;
      drawWorkingText();
    }
  }
  return After::nextKey;
}

CommandLineEditor::After CommandLineEditor::actExtended(std::uint8_t scanCode) {
  // The keys that insert, delete, copy or cut a whole line work only with the cursor at the start
  // of the line; paste works from any column.
  const bool atStart = cursor_ == 0;
  switch (scanCode) {
    case scan::f1:
      if (help_) help_(texts.helpKey);
      mainScreen_.showHelpLine(helpline::commandLines);
      return After::nextKey;
    case scan::f2:
      if (!atStart) return After::nextKey;
      insertLine(std::string());
      return After::restartLine;
    case scan::f3:
      if (!atStart) return After::nextKey;
      deleteLine();
      return After::restartLine;
    case scan::f4:
      if (atStart) commandClipboard_ = table_->line(line_);
      return After::nextKey;
    case scan::f5:
      if (!atStart) return After::nextKey;
      commandClipboard_ = table_->line(line_);
      deleteLine();
      return After::restartLine;
    case scan::f6:
      if (commandClipboard_.empty()) {
        messages_.showMessage(message::commandPasteEmpty);
      } else {
        insertLine(head(commandClipboard_, commandLineWidth));
      }
      return After::restartLine;
    case scan::f8:
      // Cuts from the cursor to the end of the line; the restart then puts the cursor back at the
      // start.
      if (cursor_ < text_.size()) text_.erase(cursor_);
      store();
      return After::restartLine;
    case scan::f10: pickIntoLine(); return After::nextKey;
    case scan::home: cursor_ = 0; break;
    // Blanks at the end of the text do not count, so the cursor lands right behind the last
    // visible character.
    case scan::end: cursor_ = trimRight(text_, ' ').size(); break;
    case scan::left:
      if (cursor_ > 0) --cursor_;
      break;
    case scan::right:
      if (cursor_ < text_.size()) ++cursor_;
      break;
    case scan::up:
    case scan::down:
      drawLine(line_, plainAttribute());
      line_ = scanCode == scan::up ? (line_ == 1 ? shownLines : line_ - 1) : (line_ == shownLines ? 1 : line_ + 1);
      return After::restartLine;
    case scan::del:
      if (cursor_ < text_.size()) {
        text_.erase(cursor_, 1);
        store();
      }
      break;
    default: break;
  }
  // A long line scrolls with the cursor.
  drawWorkingText();
  return After::nextKey;
}

void CommandLineEditor::store() {
  table_->setLine(line_, text_);
  // Read back, so that what is shown and edited next is what the table holds.
  text_ = table_->line(line_);
  drawWorkingText();
}

void CommandLineEditor::insertLine(const std::string& text) {
  for (int i = shownLines; i > line_; --i) table_->setLine(i, table_->line(i - 1));
  table_->setLine(line_, text);
  drawAllLines();
}

void CommandLineEditor::deleteLine() {
  for (int i = line_; i < shownLines; ++i) table_->setLine(i, table_->line(i + 1));
  table_->setLine(shownLines, "");
  drawAllLines();
}

void CommandLineEditor::drawLine(int line, std::uint8_t attribute) {
  // Padded to the full width, so that nothing of a longer text drawn before remains.
  video_.writeAt(left_ + 5, top_ + line, attribute, padRight(head(table_->line(line), typedWidth), ' ', typedWidth));
}

void CommandLineEditor::drawAllLines() {
  for (int i = 1; i <= shownLines; ++i) drawLine(i, plainAttribute());
}

void CommandLineEditor::drawWorkingText() {
  // A line longer than the window (picked, or split from a longer command)
  // scrolls so that the cursor stays in view.
  const std::size_t from = text_.size() > typedWidth && cursor_ > typedWidth ? cursor_ - typedWidth : 0;
  video_.writeAt(left_ + 5, top_ + line_, workingAttribute(),
                 padRight(head(tail(text_, from + 1), typedWidth), ' ', typedWidth));
}

void CommandLineEditor::showCounter() {
  long used = static_cast<long>(cursor_);
  // Each line above costs its length plus one, the current line only the part before the cursor.
  // With lines of 10 and 20 characters above and the cursor at 5, 255 - 37 leaves 218. Lines below
  // are not counted.
  for (int i = 1; i < line_; ++i) used += static_cast<long>(table_->line(i).size()) + 1;
  video_.writeAt(left_ + 25, top_ + 20, workingAttribute(), padLeft(intToStr(commandLimit - used), ' ', 3) + " ");
}

void CommandLineEditor::placeCursor() {
  const std::size_t shown = text_.size() > typedWidth && cursor_ > typedWidth ? typedWidth : cursor_;
  video_.moveCursor(std::min(left_ + 5 + static_cast<int>(shown), lastColumn), top_ + line_);
}

void CommandLineEditor::pickIntoLine() {
  const std::string entry = pickLists_.pickCommandText();
  mainScreen_.showHelpLine(helpline::commandLines);
  if (entry.empty()) return;
  // The entry replaces everything from the cursor on: "copy abc" with the cursor at 5 and the
  // entry "/tmp" becomes "copy /tmp". Padding fills the gap when Tab left the cursor past the end.
  text_ = head((cursor_ == 0 ? std::string() : padRight(head(text_, cursor_), ' ', cursor_)) + entry, commandLineWidth);
  // The cursor goes behind the entry, or to the end of the text when the width cut it.
  cursor_ = std::min(cursor_ + entry.size(), text_.size());
  store();
}

}  // namespace qv

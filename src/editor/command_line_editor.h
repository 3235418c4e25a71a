#pragma once
#include <cstdint>
#include <string>

#include "fields/field.h"

namespace qv {

class CommandLineTable;
class CommandPickLists;
class KeyboardInput;
class MainScreen;
class Messages;
class SettingsTables;
class VideoKit;
class Windows;

// The command window of the option editor: an option's command string as up
// to 19 lines, with the count of the characters left of the 255 it may hold,
// line keys on F2 to F8 with a clipboard of one line, and F10's pick lists.
class CommandLineEditor {
 public:
  static constexpr int shownLines = 19;
  static constexpr std::size_t typedWidth = 40;  // what a line shows, and what typing fills

  CommandLineEditor(VideoKit& video, Windows& windows, const SettingsTables& settings, MainScreen& mainScreen,
                    KeyboardInput& input, Messages& messages, ShowHelpTopic help, CommandPickLists& pickLists);

  // Each EditOption starts with an empty `CommandClipboard`.
  void clearCommandClipboard() { commandClipboard_.clear(); }
  const std::string& commandClipboard() const { return commandClipboard_; }

  // Window 16 opened as the command window, showing lines 1 to 19 of `table`.
  void openCommandWindow(const CommandLineTable& table);
  // Edits lines 1 to 19 of `table` in the open command window, from line 1;
  // returns how many of them make the command (0 to 19).
  int editCommandLines(CommandLineTable& table);

 private:
  enum class After { nextKey, restartLine, endLine };

  After act(std::uint8_t key);
  After actExtended(std::uint8_t scanCode);
  // The working text stored into line L, then shown again.
  void store();
  void insertLine(const std::string& text);
  void deleteLine();
  void drawLine(int line, std::uint8_t attribute);
  void drawAllLines();
  void drawWorkingText();
  void showCounter();
  void placeCursor();
  void pickIntoLine();
  // Lines left alone, and the line being edited.
  std::uint8_t plainAttribute() const;
  std::uint8_t workingAttribute() const;

  VideoKit& video_;
  Windows& windows_;
  const SettingsTables& settings_;
  MainScreen& mainScreen_;
  KeyboardInput& input_;
  Messages& messages_;
  ShowHelpTopic help_;
  CommandPickLists& pickLists_;

  std::string commandClipboard_;
  // While editing: the table, the current line L, the working text and the cursor column c.
  CommandLineTable* table_ = nullptr;
  int line_ = 1;
  std::string text_;
  std::size_t cursor_ = 0;
  int left_ = 0, top_ = 0;  // the command window's left column and top row
};

}  // namespace qv

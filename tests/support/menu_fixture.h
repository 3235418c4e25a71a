/*
 * Builds menu and user data byte by byte, so that a test starts from known menus and users. Text
 * fields all go through pascalText, and records are strung together from such fields and single
 * bytes. Nothing separates one field from the next, so the order of the pieces is the layout. The
 * option and box files for one level and page share a name and differ in extension.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/testing/scripted_machine.h"

namespace qv::testing {

// Raw bytes of the menu and user files, written independently of the system's
// own writers. Option texts are code page 437; "■" separates commands.
inline std::string pascalText(const std::string& text, std::size_t room) {
  std::string out(1 + room, '\0');
  out[0] = static_cast<char>(text.size());
  // The text must fit in room: a longer one would lengthen the field and shift everything behind
  // it.
  out.replace(1, text.size(), text);
  return out;
}

// A 350-byte option record.
inline std::string optionRecord(const std::string& optionText, const std::string& commandString, int securityLevel = 0,
                                const std::string& accessCode = "", const std::string& info = "") {
  std::string r = pascalText(optionText, 24) + pascalText(info, 60) + pascalText(commandString, 255);
  r.push_back(static_cast<char>(securityLevel));
  r += pascalText(accessCode, 6);
  return r;
}

// The ■ separator in a C++ literal.
inline std::string cmds(const std::vector<std::string>& commands) {
  std::string out;
  for (std::size_t i = 0; i < commands.size(); ++i) out += (i ? "\xFE" : "") + commands[i];
  return out;
}

struct OptionAt {
  int box, option;
  std::string text, command;
  int level = 0;
  std::string accessCode;
};

// QVllp.MOD with the given options, every other record blank.
inline void writeOptionFile(const TemporaryDirectory& dir, int level, int page, const std::vector<OptionAt>& options) {
  std::string bytes(96 * 350, '\0');
  // Boxes and options count from 1, sixteen options to a box: box 2, option 3 is record 18, at
  // byte 6300.
  for (const OptionAt& o : options)
    bytes.replace(static_cast<std::size_t>(((o.box - 1) * 16 + (o.option - 1)) * 350), 350,
                  optionRecord(o.text, o.command, o.level, o.accessCode));
  std::string name = "QV" + std::string(level < 10 ? "0" : "") + std::to_string(level) + std::to_string(page) + ".MOD";
  dir.write(name, bytes);
}

// QVllp.POD with the given option counts for boxes 1..6, other fields default.
inline void writeBoxFile(const TemporaryDirectory& dir, int level, int page, const std::vector<int>& counts) {
  std::string bytes;
  for (int b = 1; b <= 6; ++b) {
    int count = b <= static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(b - 1)] : 0;
    int bl = (b - 1) * 12 + 2, br = b * 12 + 1;
    // Boxes 5 and 6 are placed from br, since 30 columns on from bl would reach 80 and 92; box 6
    // gets 44 to 74.
    int ll = b <= 4 ? bl : br - 29, lr = b <= 4 ? ll + 30 : br + 1;
    std::string r;
    for (int v : {bl, 2, br, 2, 4, ll, 3, lr, 3 + count + 2, 5, count}) r.push_back(static_cast<char>(v));
    r += pascalText("", 10);
    bytes += r;
  }
  std::string name = "QV" + std::string(level < 10 ? "0" : "") + std::to_string(level) + std::to_string(page) + ".POD";
  dir.write(name, bytes);
}

// The eleven texts take 185 bytes with their length bytes; the level and a zero byte make 187.
inline std::string userRecordBytes(const std::string& name, const std::string& password, int level) {
  std::string r = pascalText(name, 32) + pascalText("", 20) + pascalText("", 12) + pascalText("", 28) +
                  pascalText("", 28) + pascalText("", 20) + pascalText("", 2) + pascalText("", 10) +
                  pascalText("", 12) + pascalText("", 4) + pascalText(password, 6);
  r.push_back(static_cast<char>(level));
  r.push_back('\0');
  return r;
}

}  // namespace qv::testing

// The help file and the list files supplied in data/: every topic the system
// asks for is there, each fits the help window, and the command list and its
// topics go together.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "shell/help_viewer.h"
#include "text/text_helpers.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string readSupplied(const std::string& name) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool isKeyLine(const std::string& line) {
  static const std::regex key("[A-Z]{3}[0-9]{2}|XXXXX");
  return std::regex_match(line, key);
}

// The topics of the supplied help file by key: the 19 lines after each key line.
struct HelpFile {
  std::string bytes;
  std::vector<std::string> lines;
  std::map<std::string, std::vector<std::string>> topics;

  HelpFile() : bytes(readSupplied("QV.HLP")), lines(splitTextLines(bytes)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!isKeyLine(lines[i])) continue;
      EXPECT_EQ(topics.count(lines[i]), 0u) << "a second topic " << lines[i] << " is never shown";
      const auto end = std::min(lines.size(), i + 1 + HelpViewer::topicLines);
      topics[lines[i]] =
          std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.begin() + static_cast<long>(end));
    }
  }
};

// The keys the system asks for by name, and those its menus build from a
// prefix and a position (as the supplied QV.MNU lays the menus out).
std::set<std::string> fixedKeys() {
  std::set<std::string> keys = {"SEL01", "SEL03", "JTO01", "PAS01", "SEC01", "TTL01", "BTN01", "PAD01",
                                "OPT01", "INS01", "SEC02", "SEC03", "CMD01", "LST01", "XXXXX"};
  for (int n = 1; n <= 12; ++n) keys.insert("UPI" + padLeft(intToStr(n), '0', 2));
  return keys;
}

std::set<std::string> popupKeys(const std::string& prefix, int items) {
  std::set<std::string> keys;
  for (int n = 1; n <= items; ++n) keys.insert(prefix + padLeft(intToStr(n), '0', 2));
  return keys;
}

// A bar's keys: entry and item without leading zeros; an entry without a
// pull-down asks for item 1.
std::set<std::string> barKeys(const std::string& prefix, const std::vector<int>& pullDownItems) {
  std::set<std::string> keys;
  for (std::size_t e = 0; e < pullDownItems.size(); ++e)
    for (int i = 1; i <= std::max(1, pullDownItems[e]); ++i) keys.insert(prefix + intToStr(long(e) + 1) + intToStr(i));
  return keys;
}

// Counts of a pop-up or bar section of the supplied QV.MNU, when it is there.
struct MenuFile {
  std::vector<std::string> lines = splitTextLines(readSupplied("QV.MNU"));

  std::size_t header(const std::string& h) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == h) return i + 1;
    return lines.size();
  }
  int number(std::size_t at) const { return at < lines.size() ? strToInt(trim(lines[at], ' ')) : 0; }
  int popupItems(const std::string& h) const { return number(header(h) + 5); }
  std::vector<int> barPullDowns(const std::string& h) const {
    std::size_t at = header(h);
    const int entries = number(at);
    at += 1 + 7 * static_cast<std::size_t>(entries);
    std::vector<int> items;
    for (int e = 0; e < entries; ++e) {
      items.push_back(number(at + 5));
      at += 6 + static_cast<std::size_t>(std::max(0, items.back()));
    }
    return items;
  }
};

std::set<std::string> builtKeys() {
  std::set<std::string> keys;
  auto add = [&keys](const std::set<std::string>& more) { keys.insert(more.begin(), more.end()); };
  // What the callers' result numbers require of the sections.
  add(popupKeys("MAK", 11));
  add(popupKeys("SCT", 8));
  add(popupKeys("TOL", 2));
  add(barKeys("UPA", {0, 0, 0}));
  add(barKeys("UPB", {3, 0, 0, 0, 0, 0, 0, 0}));
  // And whatever the supplied menus offer besides.
  if (fs::exists(std::string(QV_SOURCE_DIR) + "/data/QV.MNU")) {
    MenuFile menus;
    add(popupKeys("MAK", menus.popupItems("[ML.01]")));
    add(popupKeys("SCT", menus.popupItems("[ML.04]")));
    add(popupKeys("TOL", menus.popupItems("[ML.06]")));
    add(barKeys("UPA", menus.barPullDowns("[ML.00]")));
    add(barKeys("UPB", menus.barPullDowns("[ML.03]")));
  }
  return keys;
}

// Every help key written as a literal in the system's sources.
std::set<std::string> keysInSources() {
  static const std::regex literal("\"([A-Z]{3}[0-9]{2}|XXXXX)\"");
  std::set<std::string> keys;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(QV_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file() || entry.path().string().find("/launcher/") != std::string::npos) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator(); ++it)
      keys.insert((*it)[1].str());
  }
  return keys;
}

TEST(SuppliedHelp, EveryKeyTheSystemAsksForHasATopic) {
  HelpFile help;
  std::set<std::string> wanted = fixedKeys();
  for (const std::set<std::string>& more : {builtKeys(), keysInSources()}) wanted.insert(more.begin(), more.end());
  ASSERT_GE(keysInSources().size(), 4u);  // the scan finds the keys written in the code
  for (const std::string& key : wanted) EXPECT_EQ(help.topics.count(key), 1u) << "no topic " << key;
}

TEST(SuppliedHelp, EveryTopicFillsTheWindowExactly) {
  HelpFile help;
  ASSERT_FALSE(help.topics.empty());
  for (const auto& [key, lines] : help.topics) {
    // Nineteen lines of its own, before the next key or the end of the file.
    ASSERT_EQ(lines.size(), std::size_t(HelpViewer::topicLines)) << key << " runs past the end of the file";
    for (const std::string& line : lines) {
      EXPECT_FALSE(isKeyLine(line)) << key << " runs into the topic " << line;
      EXPECT_LE(line.size(), HelpViewer::lineWidth) << key << ": " << line;
    }
    EXPECT_FALSE(trim(lines[0], ' ').empty()) << key << " has no heading";
  }
  // A DOS text file in plain ASCII: other bytes would show as other glyphs.
  for (char c : help.bytes) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80 && c != '\t') << int(c);
  std::size_t lineEnds = 0, dosLineEnds = 0;
  for (std::size_t i = 0; i < help.bytes.size(); ++i) {
    if (help.bytes[i] != '\n') continue;
    ++lineEnds;
    dosLineEnds += i > 0 && help.bytes[i - 1] == '\r';
  }
  EXPECT_EQ(lineEnds, dosLineEnds);
}

// The entries of a supplied list as the pick box takes them.
std::vector<std::string> listEntries(const std::string& name) {
  std::vector<std::string> entries;
  for (const std::string& line : splitTextLines(readSupplied(name)))
    if (!trim(line, ' ').empty()) entries.push_back(trim(line, ' '));
  return entries;
}

TEST(SuppliedHelp, EachCommandListEntryHasItsTopicInOrder) {
  HelpFile help;
  const std::vector<std::string> commands = listEntries("CMD.LST");
  ASSERT_FALSE(commands.empty());
  for (std::size_t n = 1; n <= commands.size(); ++n) {
    const std::string key = "QVC" + padLeft(intToStr(long(n)), '0', 2);
    ASSERT_EQ(help.topics.count(key), 1u) << "no topic " << key << " for " << commands[n - 1];
    EXPECT_EQ(help.topics[key][0], commands[n - 1]) << key << " is not about entry " << n;
  }
  for (const auto& [key, lines] : help.topics) {
    if (key.rfind("QVC", 0) == 0) {
      EXPECT_LE(std::stoul(key.substr(3)), commands.size()) << key << " has no entry";
    }
  }
}

TEST(SuppliedLists, EntriesFitThePickBoxAndTheDriveListNamesDrives) {
  for (const char* name : {"DRV.LST", "CMD.LST", "DOS.LST", "BAT.LST"}) {
    const std::string bytes = readSupplied(name);
    ASSERT_FALSE(bytes.empty()) << name;
    for (const std::string& line : splitTextLines(bytes)) {
      // One blank before the entry, 40 characters in all.
      EXPECT_LE(line.size(), 39u) << name << ": " << line;
      EXPECT_EQ(line, trim(line, ' ')) << name;
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
  }
  for (const std::string& drive : listEntries("DRV.LST"))
    EXPECT_TRUE(std::regex_match(drive.substr(0, 2), std::regex("[A-Z]:")));
}

}  // namespace
}  // namespace qv

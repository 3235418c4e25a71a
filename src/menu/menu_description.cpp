#include "menu/menu_description.h"

#include <cstring>

#include "menu/menu_files.h"
#include "platform/cp437.h"
#include "platform/text_file.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

struct Texts {
  const char* linePrefix = "line ";
  const char* unclosedHeader = "a section header ends with \"]\"";
  const char* notAnEntry = "expected \"key = value\" or a [section]";
  const char* entryOutsideSection = "\"key = value\" before the first [section]";
  const char* unknownSection = "unknown section; expected [page L P], [box L P B] or [option L P B O]";
  const char* describedAlready = " is described already at line ";
  const char* givenAlready = " is given already at line ";
  const char* noGlyph = " holds a character that code page 437 cannot show";
  const char* controlCharacter = " holds a control character";
  const char* tooLong = " characters long; at most ";
  const char* emptyCommand = "an empty command would end the command list; leave the line out";
  const char* separatorInCommand = "a command cannot hold \"\xE2\x96\xA0\"; give each command its own \"command =\" line";
  const char* commandsTooLong = "the commands of this option come to more than 255 characters";
  const char* levelValue = "\"level\" is a number from 0 to 99";
};
constexpr Texts texts;

constexpr std::size_t commandLineLimit = 80;
constexpr std::size_t commandStringLimit = 255;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string lowered(std::string text) {
  for (char& c : text) c = LowerCaseChar(c);
  return text;
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (isBlank(c)) {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// A plain decimal number within the range, else -1.
int number(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high ? value : -1;
}

struct Field {
  const char* name;
  const char* label;
  int low, high;
};
// The numbers of a section header, in order.
constexpr Field levelField{"level", "level", 1, 99};
constexpr Field pageField{"page", "page", 1, pagesPerLevel};
constexpr Field boxField{"box", "box", 1, boxesPerPage};
constexpr Field optionField{"option", "option", 1, optionsPerBox};

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

template <typename Record>
std::string recordBytes(const Record& record) {
  std::string bytes(sizeof(Record), '\0');
  std::memcpy(bytes.data(), &record, sizeof(Record));
  return bytes;
}

}  // namespace

std::string DescriptionError::text() const { return texts.linePrefix + std::to_string(line) + ": " + message; }

void MenuDescriptionReader::error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }

DescribedLevel& MenuDescriptionReader::levelOf(int level) {
  auto [it, added] = description_.levels.try_emplace(level);
  if (added) {
    for (int p = 1; p <= pagesPerLevel; ++p) it->second.pages[static_cast<std::size_t>(p - 1)] = MenuPage::defaults(p);
  }
  return it->second;
}

DescribedPage& MenuDescriptionReader::pageOf(int level, int page) {
  auto [it, added] = levelOf(level).describedPages.try_emplace(page);
  if (added) {
    for (int b = 1; b <= boxesPerPage; ++b) it->second.boxes[static_cast<std::size_t>(b - 1)] = MenuBox::defaults(b);
    it->second.options.fill(MenuOption::defaults());
  }
  return it->second;
}

bool MenuDescriptionReader::read(const std::vector<std::string>& lines) {
  description_ = {};
  errors_.clear();
  section_ = {};
  sectionsSeen_.clear();
  highestOption_.clear();
  bool broken = false;  // the current section's header was wrong: its entries are not checked

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    std::string text = lines[i];
    if (i == 0 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text = trimmed(text);
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '[') {
      if (text.back() != ']') {
        error(line, texts.unclosedHeader);
        section_ = {};
        broken = true;
        continue;
      }
      const std::size_t before = errors_.size();
      startSection(line, trimmed(text.substr(1, text.size() - 2)));
      broken = errors_.size() != before;
      continue;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      error(line, texts.notAnEntry);
      continue;
    }
    if (broken) continue;
    if (section_.kind == Kind::none) {
      error(line, texts.entryOutsideSection);
      continue;
    }
    entry(line, lowered(trimmed(text.substr(0, equals))), trimmed(text.substr(equals + 1)));
  }
  finish();
  return errors_.empty();
}

void MenuDescriptionReader::startSection(int line, const std::string& header) {
  section_ = {};
  std::vector<std::string> parts = words(header);
  const std::string kind = parts.empty() ? std::string() : lowered(parts[0]);
  std::vector<Field> fields;
  Kind k = Kind::none;
  if (kind == "page") {
    k = Kind::page;
    fields = {levelField, pageField};
  } else if (kind == "box") {
    k = Kind::box;
    fields = {levelField, pageField, boxField};
  } else if (kind == "option") {
    k = Kind::option;
    fields = {levelField, pageField, boxField, optionField};
  } else {
    error(line, texts.unknownSection);
    return;
  }
  if (parts.size() != fields.size() + 1) {
    std::string form = "[" + kind;
    for (const Field& f : fields) form += std::string(" ") + static_cast<char>(UpperCaseChar(f.name[0]));
    error(line, "[" + kind + "] takes " + std::to_string(fields.size()) + " numbers: " + form + "]");
    return;
  }
  std::array<int, 4> values{};
  for (std::size_t f = 0; f < fields.size(); ++f) {
    values[f] = number(parts[f + 1], fields[f].low, fields[f].high);
    if (values[f] < 0) {
      error(line, std::string(fields[f].label) + " \"" + parts[f + 1] + "\" is not a number from " +
                      std::to_string(fields[f].low) + " to " + std::to_string(fields[f].high));
      return;
    }
  }
  std::string canonical = "[" + kind;
  for (std::size_t f = 0; f < fields.size(); ++f) canonical += " " + std::to_string(values[f]);
  canonical += "]";
  auto [seen, added] = sectionsSeen_.try_emplace(canonical, line);
  if (!added) {
    error(line, canonical + texts.describedAlready + std::to_string(seen->second));
    return;
  }

  section_.kind = k;
  section_.level = values[0];
  section_.page = values[1];
  section_.box = values[2];
  section_.option = values[3];
  section_.line = line;
  pageOf(section_.level, section_.page);
  if (k == Kind::option) {
    int& highest = highestOption_[{section_.level, section_.page, section_.box}];
    highest = std::max(highest, section_.option);
  }
}

void MenuDescriptionReader::entry(int line, const std::string& key, const std::string& value) {
  struct Key {
    const char* name;
    std::size_t limit;  // characters of a text; 0 for the others
    bool repeats;
  };
  std::vector<Key> keys;
  switch (section_.kind) {
    case Kind::page: keys = {{"title", 51, false}, {"button", 12, false}}; break;
    case Kind::box: keys = {{"pad", 10, false}}; break;
    case Kind::option:
      keys = {{"text", 24, false}, {"info", 60, false}, {"command", commandLineLimit, true}, {"level", 0, false},
              {"code", 6, false}};
      break;
    case Kind::none: return;
  }
  const Key* found = nullptr;
  for (const Key& k : keys) {
    if (key == k.name) found = &k;
  }
  if (found == nullptr) {
    std::string expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      expected += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + quoted(keys[i].name);
    }
    error(line, "unknown key " + quoted(key) + " here; expected " + expected);
    return;
  }
  if (!found->repeats) {
    auto [seen, added] = section_.keysSeen.try_emplace(key, line);
    if (!added) {
      error(line, quoted(key) + texts.givenAlready + std::to_string(seen->second));
      return;
    }
  }

  // Texts as the system holds them.
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 32 || c == '\x7F') {
      error(line, quoted(key) + texts.controlCharacter);
      return;
    }
  }
  const std::string cp437 = utf8ToCp437(value);
  if (cp437ToUtf8(cp437) != value) {
    error(line, quoted(key) + texts.noGlyph);
    return;
  }
  if (found->limit > 0 && cp437.size() > found->limit) {
    error(line, quoted(key) + " is " + std::to_string(cp437.size()) + texts.tooLong + std::to_string(found->limit));
    return;
  }

  DescribedPage& page = pageOf(section_.level, section_.page);
  MenuPage& pageRecord = levelOf(section_.level).pages[static_cast<std::size_t>(section_.page - 1)];
  auto box = [&]() -> MenuBox& { return page.boxes[static_cast<std::size_t>(section_.box - 1)]; };
  auto option = [&]() -> MenuOption& {
    return page.options[static_cast<std::size_t>((section_.box - 1) * optionsPerBox + section_.option - 1)];
  };

  if (key == "title") {
    pageRecord.title = cp437;
  } else if (key == "button") {
    pageRecord.buttonText = cp437;
  } else if (key == "pad") {
    box().padText = cp437;
  } else if (key == "text") {
    option().optionText = cp437;
  } else if (key == "info") {
    option().informativeText = cp437;
  } else if (key == "code") {
    // Typed codes come upper-cased, so a code is kept that way to be matchable.
    option().accessCode = UpperCase(cp437);
  } else if (key == "level") {
    const int n = number(value, 0, highestSecurityLevel);
    if (n < 0) {
      error(line, texts.levelValue);
      return;
    }
    option().securityLevel = static_cast<std::uint8_t>(n);
  } else if (key == "command") {
    if (cp437.empty()) {
      error(line, texts.emptyCommand);
      return;
    }
    if (cp437.find(fieldSeparator) != std::string::npos) {
      error(line, texts.separatorInCommand);
      return;
    }
    std::string joined = option().commandString.str();
    joined += (joined.empty() ? "" : std::string(1, fieldSeparator)) + cp437;
    if (joined.size() > commandStringLimit) {
      error(line, texts.commandsTooLong);
      return;
    }
    option().commandString = joined;
  }
}

void MenuDescriptionReader::finish() {
  for (const auto& [where, highest] : highestOption_) {
    auto [level, page, box] = where;
    MenuBox& record = pageOf(level, page).boxes[static_cast<std::size_t>(box - 1)];
    record.optionCount = static_cast<std::uint8_t>(highest);
    record.listBottom = static_cast<std::uint8_t>(record.listTop + highest + 2);
  }
}

DosError writeMenuFiles(Disk& disk, const MenuDescription& description, std::vector<std::string>& written) {
  written.clear();
  // Sessions may be saving these files meanwhile: theirs and ours never cross.
  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  auto write = [&](const std::string& name, const std::string& bytes) {
    DosError error = writeWholeFileSafely(disk, name, bytes);
    if (!error) written.push_back(name);
    return error;
  };
  for (const auto& [levelNumber, level] : description.levels) {
    std::string pages;
    for (const MenuPage& p : level.pages) pages += recordBytes(p);
    if (DosError e = write(menuDataFileName(MenuFileKind::buttons, levelNumber, 1), pages)) return e;
    for (const auto& [pageNumber, page] : level.describedPages) {
      std::string boxes, options;
      for (const MenuBox& b : page.boxes) boxes += recordBytes(b);
      for (const MenuOption& o : page.options) options += recordBytes(o);
      if (DosError e = write(menuDataFileName(MenuFileKind::boxes, levelNumber, pageNumber), boxes)) return e;
      if (DosError e = write(menuDataFileName(MenuFileKind::options, levelNumber, pageNumber), options)) return e;
    }
  }
  return dos::ok;
}

}  // namespace qv

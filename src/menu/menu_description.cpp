/*
 * Converts menu records between three forms: a line-based text description, the in-memory
 * MenuDescription and the menu data files. When text is read, read() passes each header to
 * startSection() and each "key = value" line to entry(), which checks the value and stores it in
 * the records of the current section. finish() then works out option counts and list bottoms,
 * which can depend on several sections. DescriptionWriter goes the other way and picks for each
 * text a form that the reader turns back into the same bytes, so the limits, defaults and formulas
 * of both sides must stay in step. writeMenuFiles() and readMenuFiles() copy the records byte for
 * byte while holding the shared files lock.
 */
#include "menu/menu_description.h"

#include <cstring>
#include <optional>
#include <span>

#include "menu/menu_files.h"
#include "platform/cp437.h"
#include "platform/text_file.h"
#include "text/text_helpers.h"

namespace qv {

namespace {

// Parts of messages. Those that begin with a blank are appended to a quoted key, a section header
// or a number, so the blank belongs to the text.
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
  const char* separatorInCommand =
      "a command cannot hold \"\xE2\x96\xA0\"; give each command its own \"command =\" line";
  const char* commandsTooLong = "the commands of this option come to more than 255 characters";
  const char* levelValue = "\"level\" is a number from 0 to 99";
  const char* byteValue = " is a number from 0 to 255";
  const char* numbersValue = " numbers from 0 to 255";
  const char* notBetweenQuotes = " takes a text between double quotes";
  const char* unknownEscape = " holds an escape other than \\\", \\\\ and \\xHH";
  const char* bareQuote = " holds a \" that is not written \\\"";
  const char* exportHeading = "# QUORVANTELLIS menus as qvmenu --export wrote them; qvmenu reads them back.";
};
constexpr Texts texts;

// The limit for one plain "command" line. The limit below is for all commands of an option joined
// together, separators included, and also for a single "command.exact" line.
constexpr std::size_t commandLineLimit = 80;
constexpr std::size_t commandStringLimit = 255;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Removes spaces and tabs only. Any other control character stays in the text, and fromGlyphs()
// rejects it when it is part of a text value.
std::string trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string lowered(std::string text) {
  for (char& c : text) c = lowerCaseChar(c);
  return text;
}

// Blanks in a row count as one separator, and blanks at either end give no empty word. The last
// word has no blank after it to end it, so it is added after the loop.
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
  // Three digits at most keep the sum below 1000, so it cannot overflow. Leading zeros are
  // accepted within that length: "007" gives 7, but "0007" is refused. The result -1 is free to
  // mean failure because the ranges used here start at 0 or 1.
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high ? value : -1;
}

// The label names the number in error messages, and the first letter of the name stands for it in
// the form that startSection() shows. Both bounds are inclusive.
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

// "key.exact" takes a text between double quotes that keeps every byte:
// blanks at either end, and any byte as \xHH.
const std::string exactSuffix = ".exact";

bool endsWith(const std::string& text, const std::string& end) {
  // The text must be longer than the ending, so a key that is nothing but ".exact" is not taken as
  // an exact form and is reported whole as an unknown key.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Decimal numbers from 0 to 255, exactly `count` of them.
std::optional<std::vector<std::uint8_t>> byteNumbers(const std::string& text, std::size_t count) {
  std::vector<std::uint8_t> values;
  for (const std::string& word : words(text)) {
    const int n = number(word, 0, 255);
    // One bad word fails the whole list, so a caller never stores part of a layout.
    if (n < 0) return std::nullopt;
    values.push_back(static_cast<std::uint8_t>(n));
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The keys of each kind of section.
enum class EntryValue { text, number, numbers };
struct EntryKey {
  const char* name;
  EntryValue kind;
  std::size_t limit;  // characters of a text, numbers of a layout, highest number
  // entry() skips its duplicate check for a key with this set, and each further line adds to the
  // value instead of being an error.
  bool repeats = false;
  bool exactForm = false;  // may be written "key.exact"
};
// The layout limits here and in boxKeys are exact counts and must equal pageLayoutBytes and
// boxLayoutBytes, or the reader would refuse the layout lines that the writer produces.
constexpr EntryKey pageKeys[] = {{"title", EntryValue::text, 51, false, true},
                                 {"button", EntryValue::text, 12, false, true},
                                 {"layout", EntryValue::numbers, 5}};
constexpr EntryKey boxKeys[] = {{"pad", EntryValue::text, 10, false, true},
                                {"options", EntryValue::number, 255},
                                {"layout", EntryValue::numbers, 10}};
// The exact form of "level" has a meaning of its own: it takes no quotes but widens the range to 0
// to 255, so that a stored level above highestSecurityLevel can be described.
constexpr EntryKey optionKeys[] = {{"text", EntryValue::text, 24, false, true},
                                   {"info", EntryValue::text, 60, false, true},
                                   {"command", EntryValue::text, commandLineLimit, true, true},
                                   {"level", EntryValue::number, highestSecurityLevel, false, true},
                                   {"code", EntryValue::text, 6, false, true}};

// Returns a pointer into the static table, or null when the key is unknown or is written in an
// exact form that it does not have, as in "layout.exact". Names are unique within each table, so
// at most one entry matches.
const EntryKey* findKey(std::span<const EntryKey> keys, const std::string& key, bool exact) {
  const EntryKey* found = nullptr;
  for (const EntryKey& k : keys) {
    if (key == k.name && (!exact || k.exactForm)) found = &k;
  }
  return found;
}

// The exact forms, the layout and the count are for what --export writes; not offered here.
std::string unknownKeyMessage(std::span<const EntryKey> keys, const std::string& written) {
  std::vector<std::string> offered;
  for (const EntryKey& k : keys) {
    if (k.kind == EntryValue::text || std::string(k.name) == "level") offered.push_back(quoted(k.name));
  }
  std::string expected;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    // Puts nothing before the first key, " or " before the last and commas between the others.
    // Page keys give: "title" or "button".
    expected += (i == 0 ? "" : i + 1 == offered.size() ? " or " : ", ") + offered[i];
  }
  return "unknown key " + quoted(written) + " here; expected " + expected;
}

enum class TextProblem { none, controlCharacter, noGlyph, notBetweenQuotes, unknownEscape, bareQuote };

// UTF-8 as code page 437, when every character has its glyph there.
TextProblem fromGlyphs(const std::string& utf8, std::string& cp437) {
  // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
  // negative there and would be taken for control characters.
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) < 32 || c == '\x7F') return TextProblem::controlCharacter;
  }
  // The conversion itself reports no failure here, so the result is converted back and compared. A
  // character without a glyph does not return as the same UTF-8. The output is filled even then,
  // and callers must discard it unless the result is none.
  cp437 = utf8ToCp437(utf8);
  return cp437ToUtf8(cp437) == utf8 ? TextProblem::none : TextProblem::noGlyph;
}

// Walks the characters between the outer quotes. Escapes add single bytes straight to the result,
// while the text between them is gathered and converted as a whole, because a multi-byte character
// cannot be converted one byte at a time.
TextProblem fromExact(const std::string& value, std::string& cp437) {
  cp437.clear();
  // The size check comes first because a lone quote is both the front and the back of its text and
  // would pass the other two tests.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return TextProblem::notBetweenQuotes;
  std::string run;  // UTF-8 up to the next escape
  // Converts and appends what was gathered, then empties it for the next stretch. It has to run
  // before an escape adds its byte, or the bytes would end up in the wrong order.
  auto endRun = [&] {
    std::string part;
    const TextProblem problem = fromGlyphs(run, part);
    cp437 += part;
    run.clear();
    return problem;
  };
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') return TextProblem::bareQuote;
    if (c != '\\') {
      run.push_back(c);
      continue;
    }
    if (TextProblem problem = endRun(); problem != TextProblem::none) return problem;
    // The character after the backslash counts only if it lies before the closing quote. For a
    // value of quote, backslash, quote the size is 3 and i is 1, so i + 2 is not below 3, next
    // becomes '\0' and the escape is refused instead of using up the closing quote.
    const char next = i + 2 < value.size() ? value[i + 1] : '\0';
    if (next == '"' || next == '\\') {
      cp437.push_back(next);
      ++i;
    } else if (next == 'x' && i + 4 < value.size() && hexDigit(value[i + 2]) >= 0 && hexDigit(value[i + 3]) >= 0) {
      // The first digit is the high half: \x1B gives 1 * 16 + 11 = 27. The step of 3 and the
      // loop's own increment together pass all four characters of the escape.
      cp437.push_back(static_cast<char>(hexDigit(value[i + 2]) * 16 + hexDigit(value[i + 3])));
      i += 3;
    } else {
      return TextProblem::unknownEscape;
    }
  }
  // The text after the last escape, or the whole text if there was none, is still waiting to be
  // converted.
  return endRun();
}

// A text in the plain form when that gives back every byte, else the exact form.
bool plainWritable(const std::string& cp437) {
  // The plain form is refused where reading would not return the same bytes: when a byte does not
  // survive the conversion to UTF-8 and back, or when blanks at an end would be trimmed. Empty
  // text is refused as well, since the reader rejects an empty plain command.
  const std::string utf8 = cp437ToUtf8(cp437);
  return !cp437.empty() && utf8ToCp437(utf8) == cp437 && trimmed(utf8) == utf8;
}

std::string exactForm(const std::string& cp437) {
  std::string out = "\"";
  for (char c : cp437) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      continue;
    }
    // Each byte is tested on its own. If its glyph converts back to the same byte, the glyph is
    // written and the line stays readable; otherwise the byte is written as \xHH, which
    // fromExact() stores without any conversion.
    const std::string glyph = cp437ToUtf8(std::string(1, c));
    if (utf8ToCp437(glyph) == std::string(1, c)) {
      out += glyph;
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      // Without the unsigned type, a byte above 127 could be negative after the shift and index
      // outside the digit table.
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  }
  return out + "\"";
}

// Gives all page records their defaults but describes no page yet, so box and option files come
// only from pages added to describedPages later. The defaults depend on the page number, which
// starts at 1 while the array starts at 0.
DescribedLevel defaultLevel() {
  DescribedLevel level;
  for (int p = 1; p <= pagesPerLevel; ++p) level.pages[static_cast<std::size_t>(p - 1)] = MenuPage::defaults(p);
  return level;
}

// The starting point for a page that is mentioned or has a file. Boxes get defaults by their
// number, while all options share one default record.
DescribedPage defaultPage() {
  DescribedPage page;
  for (int b = 1; b <= boxesPerPage; ++b) page.boxes[static_cast<std::size_t>(b - 1)] = MenuBox::defaults(b);
  page.options.fill(MenuOption::defaults());
  return page;
}

template <typename Record>
std::string recordBytes(const Record& record) {
  // The memory of a record is its form in the file, so any change to the members of a record
  // struct, their order or their padding changes the data files too.
  std::string bytes(sizeof(Record), '\0');
  std::memcpy(bytes.data(), &record, sizeof(Record));
  return bytes;
}

// The layout bytes of a record, before its texts.
template <typename Record>
bool sameLayout(const Record& a, const Record& b, std::size_t count) {
  // Compares raw bytes from the start of the record, so it relies on the layout members coming
  // first and on count not reaching into the texts.
  return std::memcmp(&a, &b, count) == 0;
}

template <typename Record>
std::string layoutNumbers(const Record& record, std::size_t count) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? " " : "") + std::to_string(bytes[i]);
  return out;
}

// Both counts cover the members before the first text of their record. The reader writes the same
// number of bytes back in layoutEntry().
constexpr std::size_t pageLayoutBytes = 5;
constexpr std::size_t boxLayoutBytes = 10;

// Must agree with MenuOption::defaults(): an option for which this is true is left out of the
// description, and the reader then fills its place with that default record.
bool isDefault(const MenuOption& o) {
  return o.optionText.empty() && o.informativeText.empty() && o.commandString.empty() && o.securityLevel == 0 &&
         o.accessCode.empty();
}

// Writes the sections of a description, each text in the form that keeps it.
class DescriptionWriter {
 public:
  // The output grows here in reading order. The heading starts with "#", so the reader skips it as
  // a comment.
  std::vector<std::string> lines{texts.exportHeading};

  void level(int number, const DescribedLevel& level) {
    for (int p = 1; p <= pagesPerLevel; ++p) {
      page(number, p, level.pages[static_cast<std::size_t>(p - 1)]);
      // A page without an entry has no box or option records to describe, but its page record
      // above is still looked at, because page records belong to the level.
      const auto described = level.describedPages.find(p);
      if (described == level.describedPages.end()) continue;
      for (int b = 1; b <= boxesPerPage; ++b) box(number, p, b, described->second);
    }
  }

 private:
  void section(const std::string& header) {
    lines.push_back("");
    lines.push_back(header);
  }
  // The plain form needs both the caller's consent and plainWritable(). Callers withhold consent
  // for values that the reader would change or refuse in plain form although their bytes convert
  // well.
  void text(const std::string& key, const std::string& cp437, bool plainAllowed = true) {
    if (plainAllowed && plainWritable(cp437))
      lines.push_back(key + " = " + cp437ToUtf8(cp437));
    else
      lines.push_back(key + exactSuffix + " = " + exactForm(cp437));
  }

  void page(int level, int p, const MenuPage& page) {
    // The layout is written whole or not at all, because the reader accepts only the full count of
    // numbers.
    const bool layout = !sameLayout(page, MenuPage::defaults(p), pageLayoutBytes);
    if (page.title.empty() && page.buttonText.empty() && !layout) return;
    section("[page " + std::to_string(level) + " " + std::to_string(p) + "]");
    if (!page.title.empty()) text("title", page.title.str());
    if (!page.buttonText.empty()) text("button", page.buttonText.str());
    if (layout) lines.push_back("layout = " + layoutNumbers(page, pageLayoutBytes));
  }

  void box(int level, int p, int b, const DescribedPage& page) {
    const MenuBox& box = page.boxes[static_cast<std::size_t>(b - 1)];
    // The options of all boxes of a page lie in one array, so this points to the first one of box
    // b. With 16 options per box, box 2 starts at index 16.
    const MenuOption* options = &page.options[static_cast<std::size_t>((b - 1) * optionsPerBox)];
    int highest = 0;
    for (int o = 1; o <= optionsPerBox; ++o) {
      if (!isDefault(options[o - 1])) highest = o;
    }
    // The reader counts up to the highest option described: an empty section
    // stands for blank lines at the end, "options =" for records not shown.
    const bool blankLast = box.optionCount > highest && box.optionCount <= optionsPerBox;
    // With option 3 as the highest one described, a count of 3 needs nothing more. A count of 5
    // makes blankLast true, and an empty section for option 5 raises the reader's count to 5. A
    // count of 2 is below the highest, so "options = 2" is written.
    const bool count = box.optionCount != highest && !blankLast;
    MenuBox expected = MenuBox::defaults(b);
    // The bottom is worked out with the formula that finish() uses, so a list that merely follows
    // its option count is not taken for a changed layout. A top row of 4 and 5 options give 4 + 5
    // + 2 = 11.
    expected.listBottom = static_cast<std::uint8_t>(expected.listTop + box.optionCount + 2);
    const bool layout = !sameLayout(box, expected, boxLayoutBytes);
    const std::string where = std::to_string(level) + " " + std::to_string(p) + " " + std::to_string(b);
    if (!box.padText.empty() || count || layout) {
      section("[box " + where + "]");
      if (!box.padText.empty()) text("pad", box.padText.str());
      if (count) lines.push_back("options = " + std::to_string(box.optionCount));
      if (layout) lines.push_back("layout = " + layoutNumbers(box, boxLayoutBytes));
    }
    for (int o = 1; o <= optionsPerBox; ++o) {
      // Default options are left out, except the one at the count when blankLast holds, whose
      // empty section carries the count.
      if (isDefault(options[o - 1]) && !(blankLast && o == box.optionCount)) continue;
      section("[option " + where + " " + std::to_string(o) + "]");
      option(options[o - 1]);
    }
  }

  void option(const MenuOption& o) {
    if (!o.optionText.empty()) text("text", o.optionText.str());
    if (!o.informativeText.empty()) text("info", o.informativeText.str());
    const std::string commands = o.commandString.str();
    // Splits the stored string at each separator, and an empty string gives no line at all. Empty
    // pieces are kept: a string that ends with a separator gives one more, empty command, written
    // in the exact form, so that joining the lines again restores the same string.
    for (std::size_t begin = 0; !commands.empty();) {
      const std::size_t end = commands.find(fieldSeparator, begin);
      const std::string command = commands.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      // A piece longer than a plain line may be goes into the exact form, where the reader allows
      // up to commandStringLimit characters.
      text("command", command, command.size() <= commandLineLimit);
      if (end == std::string::npos) break;
      begin = end + 1;
    }
    if (o.securityLevel > highestSecurityLevel)
      lines.push_back("level" + exactSuffix + " = " + std::to_string(o.securityLevel));
    else if (o.securityLevel != 0)
      lines.push_back("level = " + std::to_string(o.securityLevel));
    // A plain code is read upper-cased.
    if (!o.accessCode.empty()) text("code", o.accessCode.str(), upperCase(o.accessCode.str()) == o.accessCode.str());
  }
};

}  // namespace

std::string DescriptionError::text() const { return texts.linePrefix + std::to_string(line) + ": " + message; }

// Only records the problem. The caller has to return or continue by itself, and reading goes on so
// that later errors are found too.
void MenuDescriptionReader::error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }

// try_emplace() inserts the default level only when the number is new; a level already there keeps
// its contents. References into the map stay valid when other levels are added.
DescribedLevel& MenuDescriptionReader::levelOf(int level) {
  return description_.levels.try_emplace(level, defaultLevel()).first->second;
}

// Creates the level as well as the page if either is not there yet, so any section that mentions a
// page brings both into the description.
DescribedPage& MenuDescriptionReader::pageOf(int level, int page) {
  return levelOf(level).describedPages.try_emplace(page, defaultPage()).first->second;
}

bool MenuDescriptionReader::read(const std::vector<std::string>& lines) {
  // Everything from an earlier call is cleared, so one reader can be used again. After a failed
  // read the description still holds the values that were accepted.
  description_ = {};
  errors_.clear();
  section_ = {};
  sectionsSeen_.clear();
  boxFacts_.clear();
  bool broken = false;  // the current section's header was wrong: its entries are not checked

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    std::string text = lines[i];
    // A byte order mark can stand only at the very start of the text. Left in place it would hide
    // a "#" or "[" that begins the first line.
    if (i == 0 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text = trimmed(text);
    // "#" starts a comment only as the first character after blanks; further on it is part of the
    // value.
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '[') {
      if (text.back() != ']') {
        error(line, texts.unclosedHeader);
        section_ = {};
        broken = true;
        continue;
      }
      // startSection() returns nothing, so a change in the number of errors shows that the header
      // was refused.
      const std::size_t before = errors_.size();
      startSection(line, trimmed(text.substr(1, text.size() - 2)));
      broken = errors_.size() != before;
      continue;
    }
    // The first "=" divides the line and later ones belong to the value: "command = SET A=B" gives
    // the value "SET A=B". A line with no "=" is reported even under a refused header.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      error(line, texts.notAnEntry);
      continue;
    }
    // Has to come before the check for a missing section. A refused header leaves the kind at
    // none, and each entry below it would otherwise add a misleading error of its own.
    if (broken) continue;
    if (section_.kind == Kind::none) {
      error(line, texts.entryOutsideSection);
      continue;
    }
    // Keys are matched in lower case, while the value keeps its case.
    entry(line, lowered(trimmed(text.substr(0, equals))), trimmed(text.substr(equals + 1)));
  }
  finish();
  return errors_.empty();
}

void MenuDescriptionReader::startSection(int line, const std::string& header) {
  // Cleared first, so every early return below leaves no current section and no entry can reach
  // the records of the section before.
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
    // Builds the expected form from the first letters of the names, so a box header shows as [box
    // L P B].
    for (const Field& f : fields) form += std::string(" ") + static_cast<char>(upperCase(f.name[0]));
    error(line, "[" + kind + "] takes " + std::to_string(fields.size()) + " numbers: " + form + "]");
    return;
  }
  // Numbers that the kind of section does not take stay 0: a page section has box 0 and option 0,
  // which are not valid numbers for either.
  std::array<int, 4> values{};
  for (std::size_t f = 0; f < fields.size(); ++f) {
    values[f] = number(parts[f + 1], fields[f].low, fields[f].high);
    if (values[f] < 0) {
      error(line, std::string(fields[f].label) + " \"" + parts[f + 1] + "\" is not a number from " +
                      std::to_string(fields[f].low) + " to " + std::to_string(fields[f].high));
      return;
    }
  }
  // Built from the parsed numbers, so different spellings of one section compare equal: "[Page 01
  // 2]" and "[page 1 2]" both become "[page 1 2]". A second description is refused, and its
  // entries are then skipped as under any bad header.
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
  // The page is created even if no entry follows, so a bare header is enough to have its default
  // records written to files.
  pageOf(section_.level, section_.page);
  if (k == Kind::option) {
    // The highest option number is tracked per box, since option sections may come in any order. A
    // header with no entries counts too, which is how blank lines at the end of a list are
    // described.
    int& highest = boxFacts_[{section_.level, section_.page, section_.box}].highestOption;
    highest = std::max(highest, section_.option);
  }
}

// These record accessors rely on startSection() having checked the numbers, and they take numbers
// that start at 1.
MenuPage& MenuDescriptionReader::pageRecord() {
  return levelOf(section_.level).pages[static_cast<std::size_t>(section_.page - 1)];
}

// Valid only in a box or option section. In a page section the box number is 0, and subtracting 1
// would index outside the array.
MenuBox& MenuDescriptionReader::boxRecord() {
  return pageOf(section_.level, section_.page).boxes[static_cast<std::size_t>(section_.box - 1)];
}

// Valid only in an option section. With 16 options per box, box 2 and option 3 give index (2 - 1)
// * 16 + 3 - 1 = 18.
MenuOption& MenuDescriptionReader::optionRecord() {
  return pageOf(section_.level, section_.page)
      .options[static_cast<std::size_t>((section_.box - 1) * optionsPerBox + section_.option - 1)];
}

void MenuDescriptionReader::entry(int line, const std::string& written, const std::string& value) {
  std::span<const EntryKey> keys;
  switch (section_.kind) {
    case Kind::page: keys = pageKeys; break;
    case Kind::box: keys = boxKeys; break;
    case Kind::option: keys = optionKeys; break;
    case Kind::none: return;
  }
  const bool exact = endsWith(written, exactSuffix);
  // Without the suffix both forms share one name, so "title" and "title.exact" in the same section
  // count as given twice. Messages use the name as written.
  const std::string key = exact ? written.substr(0, written.size() - exactSuffix.size()) : written;
  const EntryKey* found = findKey(keys, key, exact);
  if (found == nullptr) {
    error(line, unknownKeyMessage(keys, written));
    return;
  }
  if (!found->repeats) {
    // The key is noted before its value is checked, so a second line is reported as a duplicate
    // even when the first one held a bad value.
    auto [seen, added] = section_.keysSeen.try_emplace(key, line);
    if (!added) {
      error(line, quoted(key) + texts.givenAlready + std::to_string(seen->second));
      return;
    }
  }
  // The limit changes its meaning with the kind: a count of numbers, a highest value or a number
  // of characters.
  switch (found->kind) {
    case EntryValue::numbers: layoutEntry(line, key, found->limit, value); break;
    case EntryValue::number: numberEntry(line, written, key, exact, static_cast<int>(found->limit), value); break;
    case EntryValue::text: textEntry(line, written, key, exact, found->limit, value); break;
  }
}

void MenuDescriptionReader::layoutEntry(int line, const std::string& key, std::size_t count, const std::string& value) {
  const auto values = byteNumbers(value, count);
  if (!values) {
    error(line, quoted(key) + " takes " + std::to_string(count) + texts.numbersValue);
    return;
  }
  // The bytes before the texts, in record order.
  std::uint8_t* bytes = section_.kind == Kind::page ? &pageRecord().buttonColumn : &boxRecord().buttonLeft;
  // Fills consecutive byte members starting at the first one of the record. The count was checked
  // against the table, which must not exceed the bytes before the texts, or the copy would run
  // into them.
  std::copy(values->begin(), values->end(), bytes);
  // Tells finish() to keep the bottom row given here instead of working it out from the option
  // count.
  if (section_.kind == Kind::box) boxFacts_[{section_.level, section_.page, section_.box}].layout = true;
}

void MenuDescriptionReader::numberEntry(int line, const std::string& written, const std::string& key, bool exact,
                                        int limit, const std::string& value) {
  const int n = number(value, 0, exact ? 255 : limit);
  if (n < 0) {
    error(line, key == "level" && !exact ? std::string(texts.levelValue) : quoted(written) + texts.byteValue);
    return;
  }
  // A level goes straight into its record. An option count waits in boxFacts_, because finish()
  // sets the count of every box listed there and would overwrite one stored now.
  if (key == "level")
    optionRecord().securityLevel = static_cast<std::uint8_t>(n);
  else
    boxFacts_[{section_.level, section_.page, section_.box}].options = n;
}

void MenuDescriptionReader::textEntry(int line, const std::string& written, const std::string& key, bool exact,
                                      std::size_t limit, const std::string& value) {
  // Texts as the system holds them.
  std::string cp437;
  switch (exact ? fromExact(value, cp437) : fromGlyphs(value, cp437)) {
    case TextProblem::none: break;
    case TextProblem::controlCharacter: error(line, quoted(written) + texts.controlCharacter); return;
    case TextProblem::noGlyph: error(line, quoted(written) + texts.noGlyph); return;
    case TextProblem::notBetweenQuotes: error(line, quoted(written) + texts.notBetweenQuotes); return;
    case TextProblem::unknownEscape: error(line, quoted(written) + texts.unknownEscape); return;
    case TextProblem::bareQuote: error(line, quoted(written) + texts.bareQuote); return;
  }
  // A command in the exact form is one command as the record holds it, however long.
  if (exact && key == "command") limit = commandStringLimit;
  // Measured after conversion, when each character is one byte. An accented letter that takes two
  // bytes in UTF-8 counts as one.
  if (cp437.size() > limit) {
    error(line, quoted(written) + " is " + std::to_string(cp437.size()) + texts.tooLong + std::to_string(limit));
    return;
  }

  // Each text key of the tables needs a branch here. One without a branch would pass all checks
  // and then be dropped without an error.
  if (key == "title") {
    pageRecord().title = cp437;
  } else if (key == "button") {
    pageRecord().buttonText = cp437;
  } else if (key == "pad") {
    boxRecord().padText = cp437;
  } else if (key == "text") {
    optionRecord().optionText = cp437;
  } else if (key == "info") {
    optionRecord().informativeText = cp437;
  } else if (key == "code") {
    // Typed codes come upper-cased, so a code is kept that way to be matchable.
    optionRecord().accessCode = exact ? cp437 : upperCase(cp437);
  } else if (key == "command") {
    commandEntry(line, cp437, exact);
  }
}

void MenuDescriptionReader::commandEntry(int line, const std::string& cp437, bool exact) {
  // Only the plain form refuses an empty command; the exact form accepts it, so that stored
  // strings with empty pieces can be read back.
  if (cp437.empty() && !exact) {
    error(line, texts.emptyCommand);
    return;
  }
  // A separator inside a command would split it in two when the joined string is taken apart
  // again.
  if (cp437.find(fieldSeparator) != std::string::npos) {
    error(line, texts.separatorInCommand);
    return;
  }
  // Each line is one command, the text between two separators.
  std::string& joined = section_.commands;
  // Lines are counted instead of testing whether the string is empty, because the first command
  // may itself be empty. An empty command followed by "B" must give a separator and then "B", not
  // "B" alone.
  joined += (section_.commandLines++ == 0 ? "" : std::string(1, fieldSeparator)) + cp437;
  // The limit includes the separators. The joined text is not cut back, so each later command line
  // of this option is reported as well, and the record keeps the last string that fitted.
  if (joined.size() > commandStringLimit) {
    error(line, texts.commandsTooLong);
    return;
  }
  optionRecord().commandString = joined;
}

// Runs after the last line because box and option sections may come in any order. Boxes without
// facts keep the count and bottom row of their default records.
void MenuDescriptionReader::finish() {
  for (const auto& [where, facts] : boxFacts_) {
    auto [level, page, box] = where;
    MenuBox& record = pageOf(level, page).boxes[static_cast<std::size_t>(box - 1)];
    // An explicit "options =" wins over the highest option described, even when it is lower.
    const int count = facts.options ? *facts.options : facts.highestOption;
    record.optionCount = static_cast<std::uint8_t>(count);
    // DescriptionWriter::box() expects the same sum, so a bottom row set here is not written out
    // as a layout.
    if (!facts.layout) record.listBottom = static_cast<std::uint8_t>(record.listTop + count + 2);
  }
}

DosError writeMenuFiles(Disk& disk, const MenuDescription& description, std::vector<std::string>& written) {
  written.clear();
  // The contents of all files are put together before the lock is taken, so other sessions wait
  // only for the writing itself.
  std::vector<WholeFile> files;
  for (const auto& [levelNumber, level] : description.levels) {
    std::string pages;
    for (const MenuPage& p : level.pages) pages += recordBytes(p);
    files.push_back({menuDataFileName(MenuFileKind::buttons, levelNumber, 1), pages});
    // Each level gives one button file, and each described page adds a box file and an option
    // file, in which the records follow one another in number order.
    for (const auto& [pageNumber, page] : level.describedPages) {
      std::string boxes, options;
      for (const MenuBox& b : page.boxes) boxes += recordBytes(b);
      for (const MenuOption& o : page.options) options += recordBytes(o);
      files.push_back({menuDataFileName(MenuFileKind::boxes, levelNumber, pageNumber), boxes});
      files.push_back({menuDataFileName(MenuFileKind::options, levelNumber, pageNumber), options});
    }
  }
  // Sessions may be saving these files meanwhile: theirs and ours never cross.
  // All of it or none, so that a full disk leaves the menus as they were.
  SharedFilesLock lock(disk);
  if (lock.error()) return lock.error();
  if (DosError error = writeWholeFilesSafely(disk, files)) return error;
  // The names are reported only after the whole save has succeeded; on an error the list stays
  // empty.
  for (const WholeFile& file : files) written.push_back(file.name);
  return dos::ok;
}

DosError readMenuFiles(Disk& disk, MenuDescription& description, std::string& failed) {
  description = {};
  failed.clear();
  // Read under the lock, so that no save is half made meanwhile, and after
  // finishing one a kill cut short. A directory that cannot be locked (one
  // that is only read) is read as it is.
  SharedFilesLock lock(disk);
  if (!lock.error()) {
    if (DosError error = finishInterruptedSave(disk)) {
      failed = saveIntentName;
      return error;
    }
  }
  // A missing file is not there to describe; a short one is damaged.
  auto load = [&](const std::string& name, void* records, std::size_t size, bool& present) {
    std::string bytes;
    DosError error = readWholeFile(disk, name, bytes);
    present = error != dos::fileNotFound;
    if (!present) return dos::ok;
    // Only a file that is too short is an error. Bytes beyond the expected size are ignored by the
    // copy below.
    if (!error && bytes.size() < size) error = dos::readPastEnd;
    if (error) {
      failed = name;
      return error;
    }
    // Reached only with enough bytes. When the file is missing the records are left alone, so they
    // keep the defaults that the caller put there.
    std::memcpy(records, bytes.data(), size);
    return dos::ok;
  };
  for (int l = 1; l <= 99; ++l) {
    DescribedLevel level = defaultLevel();
    bool any = false, present = false;
    if (DosError e =
            load(menuDataFileName(MenuFileKind::buttons, l, 0), level.pages.data(), sizeof level.pages, present))
      return e;
    any = present;
    // Pages are tried even when the level has no button file, since a box or option file alone is
    // enough to describe the level.
    for (int p = 1; p <= pagesPerLevel; ++p) {
      DescribedPage page = defaultPage();
      bool boxes = false, options = false;
      if (DosError e = load(menuDataFileName(MenuFileKind::boxes, l, p), page.boxes.data(), sizeof page.boxes, boxes))
        return e;
      if (DosError e =
              load(menuDataFileName(MenuFileKind::options, l, p), page.options.data(), sizeof page.options, options))
        return e;
      // One of the two files is enough; the records of the other stay at their defaults.
      if (boxes || options) level.describedPages.emplace(p, page);
      any = any || boxes || options;
    }
    // Levels without any file are left out, so the description holds only what the disk has. On an
    // error return it keeps the levels completed before.
    if (any) description.levels.emplace(l, std::move(level));
  }
  return dos::ok;
}

std::vector<std::string> describeMenus(const MenuDescription& description) {
  DescriptionWriter writer;
  // The map is ordered by level number, so the same description always gives the same lines in the
  // same order.
  for (const auto& [number, level] : description.levels) writer.level(number, level);
  return writer.lines;
}

}  // namespace qv

/*
 * Reads a terminal's bytes one at a time and turns them into key and mouse events. next() chooses
 * by the first byte, and after an Esc escape() chooses by the second, handing longer sequences to
 * the method for their form. Where a key or character is broken off by a foreign byte, that byte
 * goes back to the source and the following call starts with it. Sequences registered with
 * addSequence are looked up before the built-in tables. An empty result means silence or dropped
 * bytes alike.
 */
#include "platform/terminal/key_decoder.h"

#include <array>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace qv {

namespace {

constexpr std::uint8_t esc = key::esc;

InputEvent plainKey(std::uint8_t code) { return InputEvent{InputEvent::Kind::key, false, code, {}}; }
InputEvent extendedKey(std::uint8_t scanCode) { return InputEvent{InputEvent::Kind::key, true, scanCode, {}}; }
InputEvent mouseEvent(MouseReport report) { return InputEvent{InputEvent::Kind::mouse, false, 0, report}; }

// Letters in A..Z order.
constexpr std::uint8_t letterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Cursor, edit and function keys by the final byte of "\e[" and "\eO" sequences.
std::optional<std::uint8_t> byFinal(char final) {
  switch (final) {
    case 'A': return scan::up;
    case 'B': return scan::down;
    case 'C': return scan::right;
    case 'D': return scan::left;
    case 'H': return scan::home;
    case 'F': return scan::end;
    case 'P': return scan::f1;
    case 'Q': return static_cast<std::uint8_t>(scan::f1 + 1);
    case 'R': return static_cast<std::uint8_t>(scan::f1 + 2);
    case 'S': return static_cast<std::uint8_t>(scan::f1 + 3);
    default: return std::nullopt;
  }
}

// rxvt's Shift-arrows "\e[a".."\e[d" and Ctrl-arrows "\eOa".."\eOd".
std::optional<std::uint8_t> byLowerFinal(char final) {
  switch (final) {
    case 'a': return scan::up;
    case 'b': return scan::down;
    case 'c': return scan::right;
    case 'd': return scan::left;
    default: return std::nullopt;
  }
}

// The endings of "\e[N~" keys: xterm's and the vt220's "~", and rxvt's forms
// with Ctrl "^", Shift "$" and both "@", which act as the plain key.
bool tildeFinal(char final) { return final == '~' || final == '^' || final == '$' || final == '@'; }

// "\e[N~" keys by N (vt220 and xterm numbering; rxvt's 7 and 8 for Home and End).
std::optional<std::uint8_t> byTilde(int n) {
  switch (n) {
    case 1:
    case 7: return scan::home;
    case 2: return scan::ins;
    case 3: return scan::del;
    case 4:
    case 8: return scan::end;
    case 5: return scan::pgUp;
    case 6: return scan::pgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<std::uint8_t>(scan::f1 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    // The numbering skips 16, so 17 goes on where 15 stopped: 15 gives f1 + 4, 17 gives f1 + 5 and
    // 21 gives f1 + 9.
    case 21: return static_cast<std::uint8_t>(scan::f1 + 5 + n - 17);
    default: return std::nullopt;
  }
}

bool isNumber(const std::string& params) {
  return !params.empty() && params.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<int> numbers(const std::string& params) {
  // Starts with one 0, so n[0] can be read even without parameters. An empty field counts as 0:
  // "1;5" gives {1, 5} and ";5" gives {0, 5}.
  std::vector<int> out{0};
  for (char c : params) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // Further digits are ignored once the value has reached 100000, so it stays below 1000000
      // and cannot overflow an int.
      if (out.back() < 100000) out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

std::optional<MouseReport> mouseFromButtonCode(int code, int column, int row, bool released) {
  MouseReport r;
  r.column = column;
  r.row = row;
  // Bit 64 marks the wheel, bit 32 motion, and the low two bits are the button, with 3 for none.
  // The bits 4, 8 and 16 are not looked at, so modifiers change nothing. Thus 65 is the wheel
  // down, and 35 is motion without a button.
  if (code & 64) {
    if ((code & 3) > 1) return std::nullopt;  // sideways wheel
    r.kind = (code & 3) == 0 ? MouseReport::Kind::wheelUp : MouseReport::Kind::wheelDown;
    return r;
  }
  int button = code & 3;
  if (code & 32) {
    r.kind = MouseReport::Kind::motion;
    r.button = button == 3 ? -1 : button;
  } else if (released || button == 3) {
    // An X10 release arrives as button 3 and does not say which button it was; SGR names the
    // button and sets `released`.
    r.kind = MouseReport::Kind::release;
    r.button = button == 3 ? -1 : button;
  } else {
    r.kind = MouseReport::Kind::press;
    r.button = button;
  }
  return r;
}

// Code points of the glyphs 80h..FFh, for typed UTF-8.
std::optional<std::uint8_t> cp437FromUnicode(char32_t cp) {
  // Built once, on the first call, and then only read.
  static const std::array<char32_t, 128> high = [] {
    std::array<char32_t, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = cp437ToUnicode(static_cast<std::uint8_t>(128 + i));
    return t;
  }();
  for (int i = 0; i < 128; ++i)
    if (high[i] == cp) return static_cast<std::uint8_t>(128 + i);
  return std::nullopt;
}

}  // namespace

std::uint8_t letterScanCode(char letter) {
  if (letter >= 'a' && letter <= 'z') return letterScanCodes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return letterScanCodes[letter - 'A'];
  return 0;
}

void KeyDecoder::addSequence(const std::string& bytes, std::uint8_t scanCode) {
  // A lone Esc or a plain byte is refused. The same bytes given again replace the earlier scan
  // code.
  if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == esc) known_[bytes] = scanCode;
}

std::optional<InputEvent> KeyDecoder::next() {
  // Does not wait, so a caller can poll; only the bytes after the first are given time to arrive.
  std::optional<std::uint8_t> first = source_.get(0);
  if (!first) return std::nullopt;
  std::uint8_t b = *first;
  if (b == esc) return escape();
  if (b == 127 || b == 8) return plainKey(8);
  if (b == 0) return std::nullopt;  // Ctrl-Space would read as an extended key
  if (b < 0x80) return plainKey(b);
  // Only bytes that can begin a UTF-8 character go on. Stray continuation bytes, 80h to BFh, are
  // dropped.
  if (b >= 0xC2 && b <= 0xF4) return utf8(b);
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::escape() {
  std::optional<std::uint8_t> second = source_.get(escapeDelay_);
  // Nothing followed in time, so it was the Esc key itself.
  if (!second) return plainKey(27);
  std::string seen{static_cast<char>(esc), static_cast<char>(*second)};
  switch (*second) {
    case '[': return controlSequence(seen);
    case 'O': return singleShift(seen);
    case esc:
      // Esc, then whatever follows it: GNU screen holds a lone Esc back until
      // the next key and sends the two together (and macOS Terminal's Option
      // as Meta sends the same shape), so Esc before a key's sequence is Esc.
      source_.unget(esc);
      return plainKey(27);
    default:
      // 0 means not a letter. "\ea" gives scan code 30, Alt-A; a capital O is taken by the case
      // above and becomes Alt-O only when nothing follows it.
      if (std::uint8_t code = letterScanCode(static_cast<char>(*second))) return extendedKey(code);
      return std::nullopt;  // Alt with anything else
  }
}

std::optional<InputEvent> KeyDecoder::controlSequence(std::string& seen) {
  std::optional<std::uint8_t> b = source_.get(sequenceDelay_);
  if (!b) return extendedKey(26);  // "\e[" alone: Alt-[
  if (*b == 'M') return x10Mouse();
  // '<' also lies in the parameter range 20h to 3Fh, so it has to be tested before the loop below
  // collects it.
  if (*b == '<') return sgrMouse();
  if (*b == '[') {
    // The Linux console's F1..F5: "\e[[A".."\e[[E".
    std::optional<std::uint8_t> letter = source_.get(sequenceDelay_);
    if (letter && *letter >= 'A' && *letter <= 'E')
      return extendedKey(static_cast<std::uint8_t>(scan::f1 + *letter - 'A'));
    return std::nullopt;
  }
  std::string params;
  // rxvt's "$" ends its Shift forms, where another terminal's would go on.
  while (b && *b >= 0x20 && *b <= 0x3F && !(*b == '$' && isNumber(params))) {
    params.push_back(static_cast<char>(*b));
    b = source_.get(sequenceDelay_);
  }
  if (!b) return std::nullopt;
  if ((*b < 0x40 || *b > 0x7E) && *b != '$') {
    // Broken off by something that is not part of it: that starts afresh.
    source_.unget(*b);
    return std::nullopt;
  }
  char final = static_cast<char>(*b);
  seen += params;
  seen.push_back(final);
  // Looked up with its parameters, so a registered "\e[1;5A" can be a key of its own before the
  // modifiers are let go.
  if (auto it = known_.find(seen); it != known_.end()) return extendedKey(it->second);
  // Modifiers ("\e[1;5A") are let go: Shift-Up is Up.
  std::vector<int> n = numbers(params);
  // numbers() skips characters it does not know; without this test "\e[?1A" would pass as Up.
  if (params.find_first_not_of("0123456789;") != std::string::npos) return std::nullopt;
  if (tildeFinal(final)) {
    // Only the first number names the key: "\e[3;5~" is Del.
    if (auto code = byTilde(n[0])) return extendedKey(*code);
    return std::nullopt;
  }
  if (final == 'Z') return extendedKey(scan::backTab);
  // A cursor key has no number or a leading 1. Larger ones belong to something else: a cursor
  // position report such as "\e[24;80R" must not become F3.
  if (n[0] > 1) return std::nullopt;
  if (auto code = byFinal(final)) return extendedKey(*code);
  // rxvt's forms carry no parameters, so "\e[1c" is not taken for Right.
  if (auto code = byLowerFinal(final); code && params.empty()) return extendedKey(*code);
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::singleShift(std::string& seen) {
  std::optional<std::uint8_t> b = source_.get(sequenceDelay_);
  if (!b) return extendedKey(letterScanCode('O'));                      // "\eO" alone: Alt-O
  while (b && *b >= '0' && *b <= '9') b = source_.get(sequenceDelay_);  // modifier digits
  if (!b) return std::nullopt;
  // The modifier digits were not added, so "\eO5A" is looked up as "\eOA".
  seen.push_back(static_cast<char>(*b));
  if (auto it = known_.find(seen); it != known_.end()) return extendedKey(it->second);
  char final = static_cast<char>(*b);
  if (auto code = byFinal(final)) return extendedKey(*code);
  if (auto code = byLowerFinal(final)) return extendedKey(*code);
  // The keypad in application mode.
  if (final == 'M') return plainKey(13);
  // The keypad's digits follow each other as letters: 's' is 3 after 'p' and gives '3'. In the
  // same way 'k' gives '+' below.
  if (final >= 'p' && final <= 'y') return plainKey(static_cast<std::uint8_t>('0' + final - 'p'));
  if (final >= 'j' && final <= 'o') return plainKey(static_cast<std::uint8_t>("*+,-./"[final - 'j']));
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::x10Mouse() {
  std::uint8_t bytes[3];
  for (std::uint8_t& byte : bytes) {
    std::optional<std::uint8_t> b = source_.get(sequenceDelay_);
    if (!b || *b < 32) return std::nullopt;
    // Each value is sent with 32 added so that it is a printable byte: 20h 21h 21h is the left
    // button pressed at column 1, row 1.
    byte = static_cast<std::uint8_t>(*b - 32);
  }
  // Cells count from 1, so a 0 here is no position.
  if (bytes[1] == 0 || bytes[2] == 0) return std::nullopt;
  if (auto report = mouseFromButtonCode(bytes[0], bytes[1], bytes[2], false)) return mouseEvent(*report);
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::sgrMouse() {
  std::string params;
  std::optional<std::uint8_t> b = source_.get(sequenceDelay_);
  // The length limit keeps an endless run of digits from holding the decoder here.
  while (b && ((*b >= '0' && *b <= '9') || *b == ';') && params.size() < 32) {
    params.push_back(static_cast<char>(*b));
    b = source_.get(sequenceDelay_);
  }
  if (!b || (*b != 'M' && *b != 'm')) return std::nullopt;
  std::vector<int> n = numbers(params);
  if (n.size() != 3 || n[1] < 1 || n[2] < 1) return std::nullopt;
  // The ending tells press from release: "0;10;5m" is the left button let go at column 10, row 5.
  if (auto report = mouseFromButtonCode(n[0], n[1], n[2], *b == 'm')) return mouseEvent(*report);
  return std::nullopt;
}

std::optional<InputEvent> KeyDecoder::utf8(std::uint8_t lead) {
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  // Keeps the payload bits of the lead byte: five, four or three for one, two or three more bytes.
  // C3h A9h gives 3, then 3 * 64 + 29h = E9h.
  char32_t cp = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    std::optional<std::uint8_t> b = source_.get(sequenceDelay_);
    if (!b) return std::nullopt;
    if ((*b & 0xC0) != 0x80) {
      // Not a continuation byte, so it begins the next input and must not be lost with the broken
      // character.
      source_.unget(*b);
      return std::nullopt;
    }
    cp = (cp << 6) | (*b & 0x3F);
  }
  if (auto code = cp437FromUnicode(cp)) return plainKey(*code);
  return std::nullopt;
}

}  // namespace qv

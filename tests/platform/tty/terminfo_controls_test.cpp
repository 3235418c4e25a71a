// The frame writer on the control strings of real terminal descriptions.
#include "platform/tty/terminfo_controls.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <random>

#include "platform/terminal/screen_model.h"

namespace qv::testing {
namespace {

// A menu screen of the shell's kind: desktop, bars, a framed box, text.
Frame menuFrame() {
  Frame f = filled(0xB0, 0x19);
  for (int c = 1; c <= 80; ++c) {
    put(f, c, 1, ' ', 0x30);
    put(f, c, 25, ' ', 0x30);
    put(f, c, 24, 0xDF, 0x13);
  }
  for (int r = 3; r <= 10; ++r)
    for (int c = 3; c <= 30; ++c) {
      // The row test comes first, so the corners start as horizontal edges and the next four lines
      // replace them.
      std::uint8_t ch = r == 3 || r == 10 ? 0xCD : c == 3 || c == 30 ? 0xBA : ' ';
      if (r == 3 && c == 3) ch = 0xC9;
      if (r == 3 && c == 30) ch = 0xBB;
      if (r == 10 && c == 3) ch = 0xC8;
      if (r == 10 && c == 30) ch = 0xBC;
      put(f, c, r, ch, 0x70);
    }
  const std::string text = "Directory listing";
  // The 17 characters fill columns 5 to 21 of row 4, inside the box.
  for (std::size_t i = 0; i < text.size(); ++i)
    put(f, 5 + static_cast<int>(i), 4, static_cast<std::uint8_t>(text[i]), 0x1F);
  return f;
}

// Makes a terminfo description the library's current one for as long as the object lives. That
// current terminal is global, so the lookups must happen while the object exists, and one
// description is used at a time.
struct Description {
  explicit Description(const char* name) {
    int error = 0;
    // With a place given for the error code, a missing description makes setupterm return; without
    // one it would end the whole test program.
    loaded = setupterm(const_cast<char*>(name), -1, &error) == OK;
  }
  ~Description() {
    if (loaded) del_curterm(cur_term);
  }
  bool loaded = false;
};

// xterm-256color lists rep, and mosh, which sets it, does not repeat: a
// terminal's claim of rep is never taken up.
TEST(TerminfoControls, RealDescriptionsDrawTheScreenWithoutPaddingOrRepeats) {
  for (const char* name : {"xterm-256color", "tmux-256color", "screen", "vt100", "linux"}) {
    SCOPED_TRACE(name);
    Description description(name);
    ASSERT_TRUE(description.loaded) << "terminfo has no " << name;
    if (std::string(name) == "xterm-256color") {
      // If the description did not list rep, the test would pass without showing anything.
      ASSERT_FALSE(capability("rep").empty()) << "the case this shows";
    }
    TerminfoControls controls;
    for (bool utf8 : {true, false}) {
      GlyphSet glyphs = utf8 ? GlyphSet::utf8() : GlyphSet::ascii(controls.lineDrawingPairs());
      FrameWriter writer(controls, glyphs);
      ColourMap map{TerminalColours{16, false}};
      // The model has to wrap and erase as the description says the terminal does, or correct
      // output would appear wrong on it.
      ScreenModel screen(controls.wrapsAfterLastColumn(), controls.erasesInBackground());
      screen.feed(capability("enacs"));
      Frame f = menuFrame();
      std::string all;
      // The same writer and model serve all three steps: the whole screen, then a change of
      // attributes only, then a row of new text. The screen is compared after each, so an update
      // must build rightly on what was drawn before.
      for (int step = 0; step < 3; ++step) {
        if (step == 1)
          for (int c = 5; c <= 28; ++c) f[VideoMemory::offset(c, 4) + 1] = 0x71;  // the highlight moves
        if (step == 2)
          for (int c = 1; c <= 80; ++c) put(f, c, 12, 'x', 0x1E);
        std::string out;
        writer.write(f, map.styles(), 5, 4, step == 2, out);
        screen.feed(out);
        expectShows(screen, f, map, glyphs);
        all += out;
      }
      EXPECT_EQ(all.find("$<"), std::string::npos) << "padding reached the terminal";
      bool repeated = false;
      for (std::size_t at = all.find("\x1b["); at != std::string::npos; at = all.find("\x1b[", at + 1)) {
        // Skips the digits after ESC [ to the next character: in ESC [ 79 b that is the b of a
        // repeat, while ESC [ 1;31 m stops at the semicolon and does not count.
        std::size_t end = all.find_first_not_of("0123456789", at + 2);
        if (end != std::string::npos && all[end] == 'b') repeated = true;
      }
      EXPECT_FALSE(repeated) << "REP sent";
    }
  }
}

// Cursor moves and erases are expanded without tiparm where their strings
// are of the plain kind, and give what tiparm gives; any other kind still goes
// through tiparm.
TEST(TerminfoControls, PlainParameterStringsExpandAsTiparmDoes) {
  for (const char* name : {"xterm-256color", "tmux-256color", "screen", "vt100", "linux", "ansi"}) {
    SCOPED_TRACE(name);
    Description description(name);
    ASSERT_TRUE(description.loaded) << "terminfo has no " << name;
    for (const char* cap : {"cup", "hpa", "cuf", "ech"}) {
      const std::string source = capability(cap);
      if (source.empty()) continue;
      ParameterString parameters(source);
      // Only cup is required to be plain; the other strings may go either way, as long as the
      // results agree.
      EXPECT_TRUE(std::string(cap) != "cup" || parameters.plain()) << "cup of " << name;
      // The range crosses from one digit to two and from two to three, where the length of the
      // number changes.
      for (int a = 0; a <= 100; ++a)
        for (int b : {0, 1, 9, 10, 79, 99}) {
          ASSERT_EQ(parameters.expand(a, b), withoutPadding(tiparm(source.c_str(), a, b)))
              << cap << " " << a << "," << b;
        }
    }
  }
  // Arithmetic, swapped parameters, a raw character, padded numbers and a literal percent sign.
  // For a = 5 the first gives ESC [ 6 G, and the fourth gives ESC [ 06;008 H because %i adds one
  // to both parameters.
  const char* others[] = {"\x1b[%p1%{1}%+%dG", "\x1b[%p2%d;%p1%dH", "%p1%c", "\x1b[%i%p1%02d;%p2%03dH", "50%%%p1%d"};
  for (const char* source : others) {
    ParameterString parameters(source);
    for (int a : {0, 5, 42}) {
      EXPECT_EQ(parameters.expand(a, 7), withoutPadding(tiparm(source, a, 7))) << source;
    }
  }
  EXPECT_FALSE(ParameterString("%p1%c").plain());
  EXPECT_TRUE(ParameterString("\x1b[%p2%d;%p1%dH").plain());
}

}  // namespace
}  // namespace qv::testing

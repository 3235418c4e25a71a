// The frame writer on the control strings of real terminal descriptions.
#include "platform/host/terminfo_controls.h"

#include <curses.h>
#include <term.h>

#include <gtest/gtest.h>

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
      // Rows 3 and 10 are tested before the side columns, so all four corners first get the
      // horizontal bar 0xCD. The four lines below then replace them and have to come after this
      // one.
      std::uint8_t ch = r == 3 || r == 10 ? 0xCD : c == 3 || c == 30 ? 0xBA : ' ';
      if (r == 3 && c == 3) ch = 0xC9;
      if (r == 3 && c == 30) ch = 0xBB;
      if (r == 10 && c == 3) ch = 0xC8;
      if (r == 10 && c == 30) ch = 0xBC;
      put(f, c, r, ch, 0x70);
    }
  const std::string text = "Directory listing";
  for (std::size_t i = 0; i < text.size(); ++i) put(f, 5 + static_cast<int>(i), 4, static_cast<std::uint8_t>(text[i]), 0x1F);
  return f;
}

struct Description {
  explicit Description(const char* name) {
    // Given somewhere to store the error code, setupterm returns ERR for an unknown name. With a
    // null pointer it would print a message and exit the whole test program.
    int error = 0;
    loaded = setupterm(const_cast<char*>(name), -1, &error) == OK;
  }
  ~Description() {
    if (loaded) del_curterm(cur_term);
  }
  bool loaded = false;
};

TEST(TerminfoControls, RealDescriptionsDrawTheScreenWithoutPaddingOrForeignRepeats) {
  for (const char* name : {"xterm-256color", "tmux-256color", "screen", "vt100", "linux"}) {
    SCOPED_TRACE(name);
    Description description(name);
    ASSERT_TRUE(description.loaded) << "terminfo has no " << name;
    const bool hasRep = !capability("rep").empty();
    TerminfoControls controls;
    for (bool utf8 : {true, false}) {
      GlyphSet glyphs = utf8 ? GlyphSet::utf8() : GlyphSet::ascii(controls.lineDrawingPairs());
      FrameWriter writer(controls, glyphs);
      ColourMap map{TerminalColours{16, false}};
      ScreenModel screen(controls.wrapsAfterLastColumn(), controls.erasesInBackground());
      // The model must receive the string that enables the alternate character set before any
      // drawing, as a terminal would.
      screen.feed(capability("enacs"));
      Frame f = menuFrame();
      std::string all;
      for (int step = 0; step < 3; ++step) {
        // Step 0 draws the whole frame, step 1 changes attribute bytes alone, and step 2 fills row
        // 12 with 80 equal cells, a run that REP can shorten.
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
      // Looks for ESC [ digits b. In "\x1b[79b" the digits end at 'b' and it counts; in
      // "\x1b[5;4H" they end at ';' and it does not.
      for (std::size_t at = all.find("\x1b["); at != std::string::npos; at = all.find("\x1b[", at + 1)) {
        std::size_t end = all.find_first_not_of("0123456789", at + 2);
        if (end != std::string::npos && all[end] == 'b') repeated = true;
      }
      // Compared for equality, so a terminal with rep on which REP is not used fails as well.
      EXPECT_EQ(repeated, hasRep) << "REP where terminfo lists rep, and only there";
    }
  }
}

}  // namespace
}  // namespace qv::testing

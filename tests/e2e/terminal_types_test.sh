#!/usr/bin/env bash
# The menus on other kinds of terminal. TERM=xterm-256color inside tmux: its
# terminfo lists rep, which tmux does not apply after a multi-byte glyph, so
# the box top and the bottom bar must still be drawn whole. TERM=dumb cannot
# address the cursor: qv refuses with one line that names it and fails.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory --demo

tmux_start "cd '$data' && TERM=xterm-256color LANG=C.UTF-8 '$BUILD/qv' L011101; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Directory listing" 10
top=$(screen_text | sed -n 3p)
grep -qF -- "╔══════════════════════════╗" <<< "$top" || fail "the box top is not whole: $top"
bar=$(screen_text | sed -n 24p)
[ "$bar" = "$(printf '▀%.0s' $(seq 80))" ] || fail "the bar above the help line is not whole: $bar"
# Leaving belongs to administrators in the supplied settings: log on first.
send_keys_until "Enter Your PassWord>" 5 F4
send_keys_until_true '! screen_text | grep -qF "Enter Your PassWord>"' 5 secret Enter
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qv ended with $(cat "$E2E_DIR/rc")"

# A window of its own: only its stderr and status are looked at.
tmux -L "$E2E_SOCKET" new-window -t e2e "cd '$data' && TERM=dumb '$BUILD/qv' L011101 2> '$E2E_DIR/errors'; echo \$? > '$E2E_DIR/dumb-rc'"
wait_for_file "$E2E_DIR/dumb-rc" 10
[ "$(cat "$E2E_DIR/dumb-rc")" != 0 ] || fail "qv on a dumb terminal ended with 0"
[ "$(wc -l < "$E2E_DIR/errors")" = 1 ] || fail "not one line on stderr: $(cat "$E2E_DIR/errors")"
grep -qF '"dumb"' "$E2E_DIR/errors" || fail "the message does not name the terminal: $(cat "$E2E_DIR/errors")"
# A larger terminal: the screen stands at its top left, each row in its place.
E2E_COLUMNS=100 E2E_ROWS=30 tmux_start "cd '$data' && TERM=tmux-256color LANG=C.UTF-8 '$BUILD/qv' L011101"
tmux_wait_for "Directory listing" 10
[[ $(screen_text | sed -n 2p) == "    Files "* ]] || fail "row 2 of a 100 x 30 terminal: $(screen_text | sed -n 2p)"
[[ $(screen_text | sed -n 4p) == "  ║ Directory listing "* ]] || fail "row 4 of a 100 x 30 terminal: $(screen_text | sed -n 4p)"
echo "terminal types: ok"

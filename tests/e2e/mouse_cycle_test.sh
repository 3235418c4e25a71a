#!/usr/bin/env bash
# The mouse in the real menus, through the launcher: a click on the desktop
# runs nothing, a click on the second option runs the second option's batch,
# the wheel moves the highlight, a click on a box button opens that box, the
# right button asks to leave. The clicks are SGR mouse reports, press and
# release, as a terminal sends them.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<MENUS
[page 1 1]
title = Pointing
[box 1 1 1]
pad = First
[option 1 1 1 1]
text = One
info = the first option
command = echo one >> "$E2E_DIR/ran"
command = [L] C
[option 1 1 1 2]
text = Two
info = the second option
command = echo two >> "$E2E_DIR/ran"
command = [L] C
[option 1 1 1 3]
text = Three
command = echo three >> "$E2E_DIR/ran"
command = [L] C
[box 1 1 2]
pad = Second
[option 1 1 2 1]
text = Other
command = true
MENUS

# A left click (button 0), the right button (2) and the wheel (64 up, 65 down) at a cell.
click() { printf '\e[<%d;%d;%dM\e[<%d;%d;%dm' "${3:-0}" "$1" "$2" "${3:-0}" "$1" "$2"; }
wheel() { printf '\e[<%d;%d;%dM' "$1" "$2" "$3"; }
# The batches run so far, one word each (ECHO writes "two " and CR LF, as DOS does).
ran() { tr -d ' \r' < "$E2E_DIR/ran" | tr '\n' ' '; }

tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "L01 M1 B1 O01" 10

# Box 1's list: its lines on rows 4 to 6, columns 4 to 29; row 2 holds the six box
# buttons, 12 columns each from column 2.
# A click on the desktop, on the list's frame and beside the buttons: nothing
# runs and nothing moves, while a key sent after them is seen. (They go one
# at a time: the menus drop what comes while they are busy, as type-ahead.)
for cell in "60 15" "3 5" "76 2"; do
  send_keys -l "$(click $cell)"
  sleep 0.3
done
send_keys_until "the second option" 5 Down
[ ! -e "$E2E_DIR/ran" ] || fail "a click beside the options ran a batch"
screen_text | grep -qF "L01 M1 B1 O02" || fail "the clicks moved the highlight"

# The wheel moves the highlight, one notch a step (what comes meanwhile is
# type-ahead, dropped as keys are): down to option 3, then up to option 1.
send_keys_until "L01 M1 B1 O03" 5 -l "$(wheel 65 40 12)"
send_keys_until "L01 M1 B1 O02" 5 -l "$(wheel 64 40 12)"
send_keys_until "the first option" 5 -l "$(wheel 64 40 12)"

# A click on the second option's line makes it current and picks it; security
# is on in the supplied settings, so the logon comes first.
send_keys_until "Enter Your PassWord>" 5 -l "$(click 20 5)"
send_keys_until_true '[ -s "$E2E_DIR/ran" ]' 10 secret Enter
tmux_wait_for "L01 M1 B1 O02" 10
[ "$(ran)" = "two " ] || fail "the click ran: $(ran)"

# Logged on now: a click on option 3's last cell runs it at once.
send_keys_until_true '[ "$(wc -l < "$E2E_DIR/ran")" -ge 2 ]' 10 -l "$(click 29 6)"
tmux_wait_for "L01 M1 B1 O03" 10
[ "$(ran)" = "two three " ] || fail "the clicks ran: $(ran)"

# A click on box 2's button opens box 2.
send_keys_until "L01 M1 B2 O01" 5 -l "$(click 20 2)"
screen_text | grep -qF "Other" || fail "box 2's list is not shown"

# The right button is Esc, wherever it is pressed.
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 -l "$(click 16 4 2)"
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
[ "$(ran)" = "two three " ] || fail "the batches run: $(ran)"
echo "mouse cycle: ok"

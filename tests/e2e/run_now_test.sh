#!/usr/bin/env bash
# A run-now program ([R] D) while the menus wait: its output stays in view with
# the return prompt below it; a key brings the menus back unchanged.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<'MENUS'
[page 1 1]
title = Run Now
[box 1 1 1]
pad = Programs
[option 1 1 1 1]
text = Print two lines
command = [R] D printf 'first line\nsecond line\n'
MENUS

tmux_start "'$BUILD/qvl' -d '$data' L011101; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Print two lines" 10
send_keys_until "second line" 10 Enter
tmux_wait_for "Any Key to Return to Quorvantellis..." 5
screen_text | grep -q "Print two lines" && fail "the menus still show while the program's output should"
send_keys_until "Print two lines" 10 x
screen_text | grep -q "second line" && fail "the program's output was not replaced by the menus"
[ ! -e "$data/QVEXEC.BAT" ] || fail "a run-now option left a batch"

# Leaving belongs to administrators in the supplied settings: log on first.
send_keys_until "Enter Your PassWord>" 5 F4
send_keys_until_true '! screen_text | grep -qF "Enter Your PassWord>"' 5 secret Enter
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
echo "run now: ok"

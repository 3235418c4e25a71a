#!/usr/bin/env bash
# A run-now program ([R] D) while the menus wait: its output stays in view with
# the return prompt below it; a key brings the menus back unchanged.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

data="$E2E_DIR/data"
echo SECRET > "$E2E_DIR/password"
"$BUILD/qvl" --init "$data" --password-file "$E2E_DIR/password" > /dev/null
cat > "$E2E_DIR/menus.txt" <<'MENUS'
[page 1 1]
title = Run Now
[box 1 1 1]
pad = Programs
[option 1 1 1 1]
text = Print two lines
command = [R] D printf 'first line\nsecond line\n'
MENUS
"$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$data" > /dev/null

tmux_start "'$BUILD/qvl' -d '$data' L011101; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Print two lines" 10
send_keys Enter
tmux_wait_for "second line" 10
tmux_wait_for "Any Key to Return to Quorvantellis..." 5
screen_text | grep -q "Print two lines" && fail "the menus still show while the program's output should"
sleep 0.3
send_keys x
tmux_wait_for "Print two lines" 10
screen_text | grep -q "second line" && fail "the program's output was not replaced by the menus"
[ ! -e "$data/QVEXEC.BAT" ] || fail "a run-now option left a batch"

# Leaving belongs to administrators in the supplied settings: log on first.
send_keys F4
tmux_wait_for "Enter Your PassWord>" 5
send_keys secret Enter
for ((i = 0; i < 100; i++)); do screen_text | grep -qF "Enter Your PassWord>" || break; sleep 0.05; done
sleep 0.3
send_keys Escape
tmux_wait_for "Exit...   Are you SURE? (Y/N)" 5
send_keys y
wait_for_file "$E2E_DIR/rc" 10
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
echo "run now: ok"

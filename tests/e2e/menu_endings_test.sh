#!/usr/bin/env bash
# The example menu of the menu author's guide ("How an option ends"),
# imported with qvmenu as it stands there: [L] C comes back to the menus,
# [R] N holds its output until a key, and an option without either ends the
# login.
set -euo pipefail
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory
awk '/^# endings.txt:/ { on = 1 } on && /^```/ { exit } on' "$SOURCE/docs/menu-authors.md" > "$E2E_DIR/endings.txt"
grep -q '^\[option 90 1 1 3\]' "$E2E_DIR/endings.txt" ||
  fail "the example menu is not in docs/menu-authors.md: $(cat "$E2E_DIR/endings.txt")"
"$BUILD/qvmenu" "$E2E_DIR/endings.txt" "$data" > /dev/null

tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Welcome to QUORVANTELLIS" 10
# Security is on in the supplied settings: the jump asks for a logon first.
send_keys_until "Enter Your PassWord>" 5 F7
send_keys_until "Jump to Menu Option>" 5 secret Enter
send_keys_until "How an option ends" 5 900101 Enter

send_keys_until "Press Enter to return to the menus" 10 Enter
screen_text | grep -q "Filesystem" || fail "df's output is not shown"
send_keys_until "L90 M1 B1 O01" 10 Enter

send_keys_until "L90 M1 B1 O02" 5 Down
send_keys_until "Any Key to Return to Quorvantellis..." 10 Enter
screen_text | grep -q "Filesystem" || fail "df's output is not held"
send_keys_until "L90 M1 B1 O02" 10 x
[ ! -s "$E2E_DIR/rc" ] || fail "the login ended after [R] N"

send_keys_until "L90 M1 B1 O03" 5 Down
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 Enter
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
screen_text | grep -q "Filesystem" || fail "the last option's df did not run"
echo "menu endings: ok"

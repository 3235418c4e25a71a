#!/usr/bin/env bash
# The real launcher and menus in tmux: start, move, pick an option whose batch
# writes a marker, come back at the same location, pick it with a click, then
# Esc and Y: exit code 0 and no batch left.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<MENUS
[page 1 1]
title = End To End
[box 1 1 1]
pad = First
[option 1 1 1 1]
text = Nothing here
command = true
[box 1 1 2]
pad = Second
[option 1 1 2 1]
text = Top option
command = true
[option 1 1 2 2]
text = Write the marker
info = touches a marker file
command = echo picked >> "$E2E_DIR/marker"
command = [L] C
MENUS

tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "End To End" 10

send_keys_until "L01 M1 B2 O01" 5 Right
send_keys_until "touches a marker file" 5 Down
# Security is on in the supplied settings: the logon comes first.
send_keys_until "Enter Your PassWord>" 5 Enter
send_keys_until_true '[ -s "$E2E_DIR/marker" ]' 10 secret Enter
# Back in the menus where the option stands.
tmux_wait_for "L01 M1 B2 O02" 10
[ "$(wc -l < "$E2E_DIR/marker")" = 1 ] || fail "marker written $(wc -l < "$E2E_DIR/marker") times"

# A left click on the option's line picks it (an SGR mouse report, press and release).
send_keys_until_true '[ "$(wc -l < "$E2E_DIR/marker")" -ge 2 ]' 10 -l $'\e[<0;20;5M\e[<0;20;5m'
tmux_wait_for "L01 M1 B2 O02" 10
[ "$(wc -l < "$E2E_DIR/marker")" = 2 ] || fail "marker written $(wc -l < "$E2E_DIR/marker") times"

send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
[ ! -e "$data/QVEXEC.BAT" ] || fail "QVEXEC.BAT left behind"
echo "menus cycle: ok"

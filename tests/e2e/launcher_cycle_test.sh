#!/usr/bin/env bash
# The real qvl and qv in tmux, through the host shell: option 1 of box 1
# writes a marker and chains with [X] 011102 to option 2, which writes a
# second marker and hands nothing back, so the cycle ends.
# Usage: launcher_cycle_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<'MENUS'
[page 1 1]
title = Launcher Cycle
[box 1 1 1]
pad = Cycle
[option 1 1 1 1]
text = First
info = Writes MARK1 and chains
command = printf first >MARK1.TXT
command = [X] 011102
[option 1 1 1 2]
text = Second
info = Writes MARK2
command = printf second >MARK2.TXT
MENUS

tmux_start "'$BUILD/qvl' -d '$data' X011101; echo \$? > '$E2E_DIR/rc'"
wait_for_file "$E2E_DIR/rc" 30

status=$(cat "$E2E_DIR/rc")
[ "$status" = 0 ] || fail "qvl ended with $status"
[ "$(cat "$data/MARK1.TXT" 2>/dev/null)" = first ] || fail "option 1 did not write MARK1.TXT"
[ "$(cat "$data/MARK2.TXT" 2>/dev/null)" = second ] || fail "the [X] relaunch did not run option 2"
[ ! -e "$data/QVEXEC.BAT" ] || fail "QVEXEC.BAT was left behind"
if screen_text | grep -q 'qvl:'; then fail "qvl reported an error"; fi
echo "PASS: qvl ran option 1, relaunched qv in mode X, ran option 2 and ended"

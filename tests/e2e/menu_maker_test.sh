#!/usr/bin/env bash
# The menu maker with the real launcher in tmux: log on as the administrator,
# F2, add an option of two command lines whose first is a program picked from
# F10's program list, then pick the new option: its batch runs the program and
# brings the menus back where the option stands.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory
# The program lies in the browse directory, which starts as the data directory.
printf '#!/bin/sh\necho "$*" >> "%s/marker"\n' "$E2E_DIR" > "$data/greet"
chmod 755 "$data/greet"

tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "L01 M1 B1 O01" 10

# Security is on in the supplied settings: F2 asks who is there first.
send_keys_until "Enter Your PassWord>" 5 F2
send_keys_until "Add Option" 5 secret Enter
send_keys_until "Menu Title>" 5 Enter
# The fields read what is typed ahead: title, button and pad text kept, then
# the option text, its informative text, the level and no access code.
send_keys Enter Enter Enter Greet Enter "Greets the tester" Enter Enter Enter
tmux_wait_for "Command Strings" 5
send_keys_until "Programs" 5 F10
# Programs is the third item of the pop-up; the list box drops type-ahead, so
# its one key waits for the list.
send_keys Down Down Enter
tmux_wait_for "greet" 5
send_keys_until "$data/greet" 5 Enter
send_keys " picked" Enter "[L] C" Enter Enter
tmux_wait_for "Above Data Correct as Entered?" 5
send_keys_until "F2=EDIT" 5 y
tmux_wait_for "Greet" 5
tmux_wait_for "L01 M1 B1 O02" 5

# The option as saved: two commands, the program by its host path.
# Option 2 of box 1 is record 1; its command string starts at byte 86 with its length.
length=$(od -An -tu1 -j $((350 + 86)) -N1 "$data/QV011.MOD" | tr -d ' ')
command=$(dd if="$data/QV011.MOD" bs=1 skip=$((350 + 87)) count="$length" 2>/dev/null | tr '\376' '|')
[ "$command" = "$data/greet picked|[L] C|" ] || fail "the option's command is \"$command\""

send_keys_until_true '[ -s "$E2E_DIR/marker" ]' 10 Enter
[ "$(cat "$E2E_DIR/marker")" = picked ] || fail "marker holds \"$(cat "$E2E_DIR/marker")\""
# Back in the menus where the option stands.
tmux_wait_for "L01 M1 B1 O02" 10
tmux_wait_for "Greets the tester" 5

send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
echo "menu maker: ok"

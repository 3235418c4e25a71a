#!/usr/bin/env bash
# An option that asks: a name at [?] S and a number at [?] N in the prompt
# window, the answers and a calculation in its batch line. The name looks like
# shell commands; it reaches the author's printf as one word and nothing else
# runs. Then back in the menus where the option stands.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

data="$E2E_DIR/data"
echo SECRET > "$E2E_DIR/password"
"$BUILD/qvl" --init "$data" --password-file "$E2E_DIR/password" > /dev/null
cat > "$E2E_DIR/menus.txt" <<'MENUS'
[page 1 1]
title = Questions
[box 1 1 1]
pad = Ask
[option 1 1 1 1]
text = Write a name
info = asks a name and a number, then writes them
command = [W]
command = [?] S Which name shall I write?
command = [?] N How many times?
command = [C] %2 * 2
command = printf '%s|%s\n' %1 #1 >> answer.txt
command = [L] C
MENUS
"$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$data" > /dev/null

name="O'Brien; touch pwned"
tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Write a name" 10
# Security is on in the supplied settings: the logon comes first.
send_keys_until "Enter Your PassWord>" 5 Enter
send_keys_until "Which name shall I write?" 10 secret Enter
send_keys_until "$name" 5 -l "$name"
send_keys_until "How many times?" 5 Enter
send_keys_until "■    3" 5 3
send_keys_until_true '[ -s "$data/answer.txt" ]' 10 Enter
tmux_wait_for "L01 M1 B1 O01" 10

[ "$(cat "$data/answer.txt")" = "$name|6.0" ] || fail "answer.txt holds: $(cat "$data/answer.txt")"
[ ! -e "$data/pwned" ] && [ ! -e "$E2E_DIR/pwned" ] || fail "the typed name ran as a command"
screen_text | grep -q "Which name shall I write?" && fail "the prompt window is still on the screen"

send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
[ ! -e "$data/QVEXEC.BAT" ] || fail "QVEXEC.BAT left behind"
echo "prompts cycle: ok"

#!/usr/bin/env bash
# README's five-minute tour of the demo, step by step, through `make run` as
# README shows it (on a demo folder of the test's own): the password shown
# once, the demo menus, F1, an option whose batch runs after the password is
# asked, an option that asks its access code (right, then wrong), PgUp and
# PgDn, a look at an option in the menu maker that saves it with its lines, F9,
# and leaving with Esc and Y. The next `make run` starts on the same demo
# without a new password, and `qvl --passwd` sets one.
# Usage: demo_tour_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
BUILD=$1
SOURCE=$2
command -v make > /dev/null || { echo "demo tour: skipped, no make"; exit 77; }
source "$(dirname "$0")/tmux_helpers.sh"

demo="$E2E_DIR/demo"
make_run() {
  rm -f "$E2E_DIR/rc"
  tmux_start "cd '$SOURCE' && make --no-print-directory run BUILD='$BUILD' DEMO='$demo'; echo \$? > '$E2E_DIR/rc'"
}
key() { send_keys_until "$1" 10 "${@:2}"; }
shows() { screen_text | grep -qF -- "$1" || fail "the screen does not show: $1"; }
gone() { send_keys_until_true "! screen_text | grep -qF -- '$1'" 10 "${@:2}"; }
cursor_row() { tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{cursor_y}'; }

# 1. The password, once; Enter starts the menus.
make_run
tmux_wait_for "Note the password, then press Enter to start the menus." 60
password=$(screen_text | sed -n 's/^Password of ADMINISTRATOR (shown only this once): //p' | tr -d ' ')
[[ $password =~ ^[A-Z0-9]{6}$ ]] || fail "no password was shown: \"$password\""
key "L01 M1 B1 O01" Enter
for text in "QUORVANTELLIS Demonstration Menus" Files Messages Menus Session F1=HELP; do shows "$text"; done

# 2. Left and Right, Up and Down; the line above the bottom one.
key "L01 M1 B2 O01" Right
key "L01 M1 B1 O01" Left
key "L01 M1 B1 O02" Down
shows "df -h of the data directory's file system"
key "L01 M1 B1 O01" Up
shows "ls -l of the data directory, then a pause"

# 3. F1, and Esc.
key "THE MENUS" F1
gone "THE MENUS" Escape
shows "L01 M1 B1 O01"

# 4. Directory listing: the password first, then the batch, then back.
key "Enter Your PassWord>" Enter
key "Press Enter to return to the menus" "$password" Enter
shows "QVC.INI"
key "L01 M1 B1 O01" Enter

# 5. Guarded by a code: right, then wrong; the password is not asked again.
key "L01 M1 B2 O01" Right
key "L01 M1 B2 O02" Down
key "L01 M1 B2 O03" Down
key "Enter Access Code>" Enter
key "The access code was right." demo Enter
key "L01 M1 B2 O03" Enter
key "Enter Access Code>" Enter
key "Invalid Access Code" nope Enter
for ((i = 0; i < 100; i++)); do screen_text | grep -q "Invalid Access Code" || break; sleep 0.1; done
shows "L01 M1 B2 O03"
[ ! -s "$E2E_DIR/rc" ] || fail "the menus ended at a wrong access code"

# 6. PgUp and PgDn.
key "QUORVANTELLIS Demonstration, Second Menu" PPage
shows "L01 M2"
key "L01 M1 B2 O01" NPage
key "L01 M1 B1 O01" Left

# 7. The menu maker: Edit Option, through the fields to the lines, Y; then
# the pop-up again and Esc. The option is as it was.
"$BUILD/qvmenu" --export "$demo" "$E2E_DIR/before.txt"
key "Paste Box" F2
shows "Add Option"
# The highlight moves in colour alone: Down, once the pop-up stands still.
e2e_settled_screen > /dev/null
send_keys Down
e2e_settled_screen > /dev/null
key "Option Text> Directory listing" Enter
for field in "Button Text>" "Pad Text>" "Option Text>" "Informative Text" "SecurityLevel>" "AccessCode>"; do
  shows "$field"
done
# The fields take what is typed ahead: seven Enters lead through them.
send_keys Enter Enter Enter Enter Enter Enter Enter
tmux_wait_for "Command Strings" 10
shows "read -p"
# Down to the first empty line below the option's three.
for step in 1 2 3; do
  row=$(cursor_row)
  send_keys_until_true '[ "$(cursor_row)" != "$row" ]' 10 Down
done
key "Above Data Correct as Entered?" Enter
gone "Above Data Correct" y
tmux_wait_for "L01 M1 B1 O01    MENU" 10
e2e_settled_screen > /dev/null
key "Paste Box" F2
gone "Paste Box" Escape
# The menu maker ends each line it saves with the separator, so the command
# string it writes ends in an empty command, which ends the list as its end
# does; the lines are the ones the option had.
"$BUILD/qvmenu" --export "$demo" | grep -vx 'command.exact = ""' > "$E2E_DIR/after.txt"
diff -u "$E2E_DIR/before.txt" "$E2E_DIR/after.txt" > "$E2E_DIR/diff" || fail "the look changed the option: $(cat "$E2E_DIR/diff")"

# 8. F9, twice.
key "Time" F9
shows "Date"
shows "CurrentUser> ADMINISTRATOR"
key "L01 M1 B1 O01" F9

# 9. Esc and Y.
key "Exit...   Are you SURE? (Y/N)" Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "make run ended with $(cat "$E2E_DIR/rc")"

# The next make run: the same demo, no new password.
make_run
tmux_wait_for "L01 M1 B1 O01" 60
screen_text | grep -q "Password of ADMINISTRATOR" && fail "the second make run made a new password"

# A forgotten password, set anew as README says, logs on.
tmux_start "cd '$SOURCE' && '$BUILD/qvl' --passwd '$demo' ADMINISTRATOR; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "Password for ADMINISTRATOR" 10
send_keys NEWPW Enter
tmux_wait_for "Type it again:" 5
send_keys NEWPW Enter
tmux_wait_for "The password of ADMINISTRATOR is set." 5
echo "demo tour: ok"

#!/usr/bin/env bash
# F8 in the real menus: the report of the current page goes to the printer
# that string 3 of the settings names, here the host command "|cat > FILE";
# a printer that cannot be opened shows message 33 and prints nothing; the
# purge takes the files of a page that was only visited.
# Usage: tools_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory --demo
# String 3: the third line after [STR].
set_printer() {
  awk -v printer="$1" 'BEGIN { RS = "\r\n"; ORS = "\r\n" } /^\[STR\]$/ { s = NR } s && NR == s + 3 { $0 = printer } { print }' \
    "$data/QVC.INI" > "$E2E_DIR/ini" && cat "$E2E_DIR/ini" > "$data/QVC.INI"
}
report="$E2E_DIR/report.txt"
set_printer "|cat > '$report'"
title=$(sed -n 's/^title *= *//p' "$SOURCE/data/demo/menus.txt" | head -n 1)

start_menus() {
  tmux_start "env -u QV_PRINTER '$BUILD/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
  tmux_wait_for "$title" 10
}
# The menus again, once the tool's window has gone.
wait_for_menus() {
  local i
  for ((i = 0; i < 200; i++)); do
    screen=$(screen_text)
    if [[ $screen == *"F8=TOOLS  F10=MENU"* && $screen != *"Printing Menu Definition"* &&
          $screen != *"Checking/Purging"* && $screen != *"Printer is NOT"* ]]; then
      return 0
    fi
    sleep 0.05
  done
  fail "the menus did not come back"
}
leave_menus() {
  rm -f "$E2E_DIR/rc"
  send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
  send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
}

# The pop-up takes keys once it shows its help line; what came before is dropped.
popup_ready="F1=HELP  <ESC>"
start_menus
send_keys_until "$popup_ready" 5 F8
send_keys_until "Enter Your PassWord>" 5 Down Enter
send_keys_until_true '[ -s "$report" ] && grep -q "CELL: 011616" "$report"' 10 secret Enter
wait_for_menus
head -c 1 "$report" | od -An -c | grep -q '\\f' || fail "the report does not begin with a form feed"
grep -q $'^     QUORVANTELLIS Menu Definition Report.   Level: 01  Menu: 1  Page: 1\r$' "$report" ||
  fail "no page header with CR LF: $(head -n 3 "$report")"
grep -q $'^    C-01: ls -l\r$' "$report" || fail "the first option's command is not in the report"
leave_menus

# A page only visited (F7 to level 5) and left again: the purge takes its files.
set_printer "$E2E_DIR/no-such-directory/LPT1.PRN"
start_menus
send_keys_until "Enter Your PassWord>" 5 F7  # a first start: nobody is logged on
send_keys_until "Jump to Menu Option>" 5 secret Enter
send_keys_until "L05 M1 B1 O01" 5 051101 Enter
[ -e "$data/QV051.POD" ] || fail "the visit created no QV051.POD"
send_keys_until "Jump to Menu Option>" 5 F7
send_keys_until "L01 M1 B1 O01" 5 011101 Enter
send_keys_until "$popup_ready" 5 F8
send_keys_until_true '[ ! -e "$data/QV051.POD" ] && [ ! -e "$data/QV05.BOD" ]' 10 Enter
wait_for_menus
[ -e "$data/QV011.POD" ] || fail "the purge took the files of a page with options"

# The printer now cannot be opened: message 33, nothing printed.
size=$(wc -c < "$report")
send_keys_until "$popup_ready" 5 F8
send_keys_until "Printer is NOT Responding...  Please Check and Retry!" 5 Down Enter
wait_for_menus
[ "$(wc -c < "$report")" = "$size" ] || fail "something was printed"
leave_menus
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "qvl ended with $(cat "$E2E_DIR/rc")"
echo "tools: ok"

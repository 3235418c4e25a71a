#!/usr/bin/env bash
# The real qvl and qv in tmux on a data directory as qvl --init makes it: what
# keeps the menus and the files safe. "Log out" ends the run with 0; a data
# directory others may write is refused; a QVEXEC.BAT link planted while the
# menus are open is replaced, not written through; a FIFO in place of a menu
# file gives an error at once; a redirected ECHO never runs its text.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

init_data_directory

# Starts qvl with these arguments in a fresh pane; its status goes to $E2E_DIR/rc.
start_qvl() {
  rm -f "$E2E_DIR/rc"
  tmux_start "cd '$E2E_DIR' && '$BUILD/qvl' -d '$data' $*; echo \$? > '$E2E_DIR/rc'"
}
status_is() {
  wait_for_file "$E2E_DIR/rc" 10
  [ "$(cat "$E2E_DIR/rc")" = "$1" ] || fail "qvl ended with $(cat "$E2E_DIR/rc"), not $1"
}
# The screen with wrapped lines joined: messages longer than a row.
says() {
  tmux -L "$E2E_SOCKET" capture-pane -p -J -t e2e | grep -qF -- "$1" || fail "the screen does not say: $1"
}
menus() {
  printf '%s\n' "$@" > "$E2E_DIR/menus.txt"
  "$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$data" > /dev/null
}

# --- "Log out" on the first page: nobody is logged on yet, so the logon comes first.
start_qvl
tmux_wait_for "Welcome to QUORVANTELLIS" 10
tmux_wait_for "Log out" 5
send_keys Enter
tmux_wait_for "Enter Your PassWord>" 5
send_keys secret Enter
status_is 0
tmux_wait_for "Logged out." 5

# --- A data directory at mode 0777: refused with its remedy, nothing started.
chmod 0777 "$data"
start_qvl
status_is 1
says "qvl: $data may be written by the group or others (mode 0777); refused. Mend it with: chmod go-w '$data'"
screen_text | grep -q "Welcome to QUORVANTELLIS" && fail "the menus came up on a directory others may write"
chmod 0700 "$data"

# --- A symbolic QVEXEC.BAT planted while the menus are open, in the session
# directory, where this login's batch goes, and in the data directory.
menus "[page 1 1]" "title = Planted Link" "[box 1 1 1]" "[option 1 1 1 1]" "text = Write a marker" \
  "command = printf ran > RAN.TXT"
echo precious > "$E2E_DIR/target"
start_qvl L011101
tmux_wait_for "Write a marker" 10
session=$(ls -d "$data"/.qvl-session-*)
[ -d "$session" ] || fail "no session directory: $session"
ln -s "$E2E_DIR/target" "$session/QVEXEC.BAT"
ln -s "$E2E_DIR/target" "$data/QVEXEC.BAT"
send_keys Enter
status_is 0
[ "$(cat "$E2E_DIR/target")" = precious ] || fail "the link's target was written: $(cat "$E2E_DIR/target")"
[ "$(cat "$data/RAN.TXT" 2>/dev/null)" = ran ] || fail "the option's own batch did not run"
[ ! -e "$session" ] || fail "the session directory was left behind"
rm "$data/QVEXEC.BAT"

# --- A FIFO in place of QV01.BOD: the run-time error at once, no hang.
mv "$data/QV01.BOD" "$E2E_DIR/QV01.BOD"
mkfifo "$data/QV01.BOD"
start_qvl L011101
tmux_wait_for "Runtime error 5" 10
status_is 5
rm "$data/QV01.BOD"
mv "$E2E_DIR/QV01.BOD" "$data/QV01.BOD"

# --- A redirected ECHO: the launcher writes its text; nothing of it runs.
menus "[page 1 1]" "title = Echo" "[box 1 1 1]" "[option 1 1 1 1]" "text = Log it" \
  'command = [E] $(touch x) `touch y` >> LOG.TXT'
start_qvl X011101
status_is 0
[ "$(cat "$data/LOG.TXT")" = "\$(touch x) \`touch y\` "$'\r' ] || fail "LOG.TXT holds $(od -c "$data/LOG.TXT")"
for marker in "$data/x" "$data/y" "$E2E_DIR/x" "$E2E_DIR/y"; do
  [ ! -e "$marker" ] || fail "the ECHO text ran: $marker exists"
done

echo "captive menus: ok"

#!/usr/bin/env bash
# Killing things in the middle of a cycle: qvl killed, or its terminal gone,
# while a batch runs leaves no file of the launcher's behind; qv killed with
# SIGKILL in the menus leaves the terminal as it was before qvl started.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

temporary="$E2E_DIR/tmp"
mkdir "$temporary"
init_data_directory
# What --init wrote that is not a QV file (the supplied list files) is no leftover.
ls "$data" > "$E2E_DIR/supplied"
cat > "$E2E_DIR/menus.txt" <<'MENUS'
[page 1 1]
title = Killed Cycle
[box 1 1 1]
[option 1 1 1 1]
text = A long batch
command = echo $$ > SHELL.PID
command = sleep 30
command = [L] C
MENUS
"$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$data" > /dev/null

# qvl started so that its process id is known; it leads its process group.
start_qvl() {
  rm -f "$E2E_DIR"/rc "$E2E_DIR"/qvl.pid "$E2E_DIR"/stty.* "$data/SHELL.PID"
  tmux_start "cd '$E2E_DIR' && stty -a > stty.before && TMPDIR='$temporary' sh -c 'echo \$\$ > qvl.pid; exec \"$BUILD/qvl\" -d \"$data\" $1'; echo \$? > rc; stty -a > stty.after"
  wait_for_file "$E2E_DIR/qvl.pid" 10
}
nothing_left() {
  [ -z "$(ls -A "$temporary")" ] || fail "left in TMPDIR: $(ls -A "$temporary")"
  [ ! -e "$data/QVEXEC.BAT" ] || fail "QVEXEC.BAT left behind"
  local left
  left=$(ls "$data" | grep -v -e '^QV' -e '^SHELL.PID$' | grep -vxF -f "$E2E_DIR/supplied" || true)
  [ -z "$left" ] || fail "left in the data directory: $left"
}
# The batch's shell and its sleep may outlive a killed qvl.
end_batch() {
  local shell
  shell=$(cat "$data/SHELL.PID")
  kill -TERM $(pgrep -P "$shell") "$shell" 2>/dev/null || true
}

# --- qvl killed with SIGKILL while its batch runs.
start_qvl X011101
wait_for_file "$data/SHELL.PID" 10
kill -KILL "$(cat "$E2E_DIR/qvl.pid")"
nothing_left
end_batch

# --- The terminal itself gone while the batch runs.
start_qvl X011101
wait_for_file "$data/SHELL.PID" 10
tmux -L "$E2E_SOCKET" kill-server
nothing_left
end_batch

# --- qv killed with SIGKILL in the menus (raw modes, alternate screen, mouse on).
start_qvl L011101
tmux_wait_for "A long batch" 10
qv=$(pgrep -P "$(cat "$E2E_DIR/qvl.pid")")
[ -n "$qv" ] || fail "qv is not running under qvl"
kill -KILL "$qv"
wait_for_file "$E2E_DIR/stty.after" 10
[ "$(cat "$E2E_DIR/rc")" = 137 ] || fail "qvl ended with $(cat "$E2E_DIR/rc"), not 137"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
  fail "terminal settings changed: $(diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after")"
state=$(tmux -L "$E2E_SOCKET" display -p -t e2e '#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{keypad_cursor_flag}')
[ "$state" = "0 0 1 0" ] || fail "normal screen, no mouse, cursor shown, normal keys expected; tmux says $state"
tmux_wait_for "qvl: qv ended by signal 9" 5

echo "killed cycle: ok"

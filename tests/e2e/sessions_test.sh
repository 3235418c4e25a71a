#!/usr/bin/env bash
# Two logins at once on one data directory, in two panes: each starts as
# NoUser, and a logon in one never becomes the other's; each runs its own
# batch and never the other's; each session's directory goes when its run
# ends, whatever ends it, and one left by a qvl killed outright goes with the
# next run. A first visit killed at any moment leaves no short menu data file.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<'MENUS'
[page 1 1]
title = Two Sessions
[box 1 1 6]
[option 1 1 6 1]
text = Come back
command = [L] C
[option 1 1 6 2]
text = Say who I am
command = sh -c 'echo $WHO' >> WHO.TXT
command = [L] C
[option 1 1 6 3]
text = Log out
command = [E] Logged out.
MENUS

user_record CLERK CLERK 10 >> "$data/QV.USR"
[ "$(stat -c %s "$data/QV.USR")" = $((3 * 187)) ] || fail "QV.USR is $(stat -c %s "$data/QV.USR") bytes"

# A qvl in pane $1 (e2e or second) as login $2, at ${3:-~011601}: its process
# id in qvl.$2, its status in rc.$2.
qvl_in() {
  local command="cd '$E2E_DIR' && WHO=$2 sh -c 'echo \$\$ > qvl.$2; exec \"$BUILD/qvl\" -d \"$data\" ${3:-~011601}'; echo \$? > rc.$2"
  rm -f "$E2E_DIR/rc.$2" "$E2E_DIR/qvl.$2"
  if [ "$1" = e2e ]; then tmux_start "$command"; else tmux_start_beside "$1" "$command"; fi
  wait_for_file "$E2E_DIR/qvl.$2" 10
}
sessions() { find "$data" -maxdepth 1 -name '.qvl-session-*' | wc -l; }
sessions_are() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(sessions)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "$(sessions) session directories, not $1: $(ls -A "$data")"
}
qv_of() { pgrep -x -P "$(cat "$E2E_DIR/qvl.$1")" qv || true; }
# Enter on "Come back" in the pane of login $1: back in the menus of a new qv.
come_back() {
  local before
  before=$(qv_of "$1")
  [ -n "$before" ] || fail "no qv runs for $1"
  E2E_TARGET=$2 send_keys_until_true "[ -n \"\$(qv_of $1)\" ] && [ \"\$(qv_of $1)\" != $before ]" 10 Enter
  E2E_TARGET=$2 tmux_wait_for "Come back" 10
}
status_of() {
  wait_for_file "$E2E_DIR/rc.$1" 10
  cat "$E2E_DIR/rc.$1"
}

# --- Both start as nobody. B logs on as CLERK, then A as the administrator;
# B comes back from a batch still CLERK, A still the administrator.
qvl_in e2e A
tmux_wait_for "CurrentUser> NoUser" 10
qvl_in second B
E2E_TARGET=second tmux_wait_for "CurrentUser> NoUser" 10
sessions_are 2
E2E_TARGET=second send_keys_until "Enter Your PassWord>" 5 F4
E2E_TARGET=second send_keys clerk Enter
E2E_TARGET=second tmux_wait_for "CurrentUser> CLERK" 5
send_keys_until "Enter Your PassWord>" 5 F4
send_keys secret Enter
tmux_wait_for "CurrentUser> ADMINISTRATOR" 5
come_back B second
E2E_TARGET=second tmux_wait_for "CurrentUser> CLERK" 10
come_back A e2e
tmux_wait_for "CurrentUser> ADMINISTRATOR" 10

# --- Each picks "Say who I am": each batch runs once, in its own session.
send_keys Down
E2E_TARGET=second send_keys Down
send_keys Enter
E2E_TARGET=second send_keys Enter
for ((i = 0; i < 100; i++)); do
  [ "$(sort "$data/WHO.TXT" 2>/dev/null | tr '\n' ' ')" = "A B " ] && break
  sleep 0.05
done
[ "$(sort "$data/WHO.TXT" | tr '\n' ' ')" = "A B " ] || fail "the batches ran as: $(cat "$data/WHO.TXT")"
tmux_wait_for "Say who I am" 10
E2E_TARGET=second tmux_wait_for "Say who I am" 10
[ ! -e "$data/QVEXEC.BAT" ] || fail "a batch in the data directory"

# --- A logs out: its run ends with 0, its session goes, B's stays.
send_keys Down
send_keys_until_true "[ -e '$E2E_DIR/rc.A' ]" 5 Enter
[ "$(status_of A)" = 0 ] || fail "Log out ended qvl with $(status_of A)"
sessions_are 1

# --- B is ended by SIGTERM: qv ends with it, the session goes.
kill -TERM "$(cat "$E2E_DIR/qvl.B")"
[ "$(status_of B)" = 143 ] || fail "SIGTERM ended qvl with $(status_of B), not 143"
sessions_are 0

# --- The terminal goes (a hang-up): the session goes with it.
qvl_in second B
E2E_TARGET=second tmux_wait_for "CurrentUser> NoUser" 10
sessions_are 1
tmux -L "$E2E_SOCKET" kill-session -t second
sessions_are 0

# --- qvl killed outright leaves its session; its qv does not run on, and the next run removes it.
qvl_in second B
E2E_TARGET=second tmux_wait_for "Come back" 10
qv=$(pgrep -P "$(cat "$E2E_DIR/qvl.B")")
kill -KILL "$(cat "$E2E_DIR/qvl.B")"
for ((i = 0; i < 100; i++)); do kill -0 "$qv" 2>/dev/null || break; sleep 0.05; done
kill -0 "$qv" 2>/dev/null && fail "qv runs on after its launcher was killed"
sessions_are 1
stale=$(find "$data" -maxdepth 1 -name '.qvl-session-*')
qvl_in e2e A
tmux_wait_for "Come back" 10
sessions_are 1
[ ! -e "$stale" ] || fail "the stale session $stale is still there"
tmux -L "$E2E_SOCKET" kill-session -t e2e

# --- A first visit killed at any moment: no short file, and the next run shows the page.
# qv makes the three files of level 5 within a few milliseconds of its start.
for ((i = 0; i < 60; i++)); do
  rm -f "$data"/QV05*
  (cd "$data" && exec setsid "$BUILD/qv" L051101 < /dev/null > /dev/null 2>&1) &
  sleep "0.00$((RANDOM % 10))"
  kill -KILL $! 2>/dev/null || true
  wait $! 2>/dev/null || true
  for file in QV05.BOD:630 QV051.POD:132 QV051.MOD:33600; do
    name=${file%:*} size=${file#*:}
    if [ -e "$data/$name" ] && [ "$(stat -c %s "$data/$name")" != "$size" ]; then
      fail "$name is $(stat -c %s "$data/$name") bytes after a kill, not $size"
    fi
  done
done
qvl_in e2e A ~051101
tmux_wait_for "L05 M1 B1 O01" 10

echo "sessions: ok"

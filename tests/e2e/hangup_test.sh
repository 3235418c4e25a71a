#!/usr/bin/env bash
# A login whose terminal goes (the tmux pane killed) ends whole within 3 s,
# wherever it is: in the menus, in a batch, in a run-now program, in the F6
# shell with a job in the background and one in the foreground, or in a
# program deaf to hang-ups. No process of it is left, its session directory
# is gone and the record has its end with the signal. SIGTERM to qvl does the
# same and gives the terminal back as it was, the foreground included.
set -euo pipefail
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

new_data_directory <<'MENUS'
[page 1 1]
title = Hang Up
[box 1 1 1]
[option 1 1 1 1]
text = A batch that sleeps
command = sleep 100
command = [L] C
[option 1 1 1 2]
text = A program run now
command = [R] N /bin/sleep 101
[option 1 1 1 3]
text = Deaf to hang-ups
command = [R] D trap '' HUP; exec sleep 102
MENUS
audit="$E2E_DIR/audit.log"

# Every process of a login carries its mark in the environment.
login_processes() {
  grep -lsxzF "QV_E2E_LOGIN=$mark" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|' || true
}
login_commands() {
  local pid
  for pid in $(login_processes); do tr '\0' ' ' < "/proc/$pid/cmdline" 2> /dev/null && echo; done
  return 0
}
running() { login_commands | grep -qxF "$1 "; }
login_runs() {
  local i
  for ((i = 0; i < 200; i++)); do
    running "$1" && return 0
    sleep 0.05
  done
  fail "no \"$1\" in the login: $(login_commands)"
}
# Sends KEYS until COMMAND runs in the login.
keys_until_running() {
  local command=$1
  shift
  send_keys_until_true "running '$command'" 10 "$@"
}

# A login in the pane with mark $1, at the menus as NoUser. qvl leads the
# pane's session, as a login shell that sshd starts does, so the hang-up
# reaches qvl alone; with $2 "under-shell" a shell leads it and waits for qvl
# (then stty.before, rc, stty.after and what the shell reads next in read.txt).
start_login() {
  mark="hangup-$$-$1"
  : > "$audit"
  rm -f "$E2E_DIR"/rc "$E2E_DIR"/stty.* "$E2E_DIR"/read.txt
  local qvl="QV_E2E_LOGIN=$mark '$BUILD/qvl' -d '$data' --audit '$audit' L011101"
  if [ "${2:-}" = under-shell ]; then
    tmux_start "cd '$E2E_DIR' && stty -a > stty.before && $qvl; echo \$? > rc; stty -a > stty.after; read line; echo \"\$line\" > read.txt"
  else
    tmux_start "cd '$E2E_DIR' && exec env $qvl"
  fi
  tmux_wait_for "A batch that sleeps" 10
  login_runs "$BUILD/qv L011101"
}

# Within 3 s of the end: nothing of the login runs, its session is gone and its
# end is recorded with the signal.
ended_whole() {
  local signal=$1 i
  for ((i = 0; i < 60; i++)); do
    [ -z "$(login_processes)" ] && break
    sleep 0.05
  done
  [ -z "$(login_processes)" ] || fail "left after 3 s: $(login_commands)"
  [ -z "$(find "$data" -maxdepth 1 -name '.qvl-session-*')" ] || fail "session left: $(ls -A "$data")"
  tail -n 1 "$audit" | grep -qE "^[^ ]+ qvl\[[0-9]+\]: end session=.* status=$2 signal=$signal$" ||
    fail "no end line with $signal: $(cat "$audit")"
}

hang_up() { tmux -L "$E2E_SOCKET" kill-pane -t e2e; }

# Logged on as the administrator: the F6 shell, with a job in the background
# and one in the foreground.
in_f6_shell() {
  send_keys_until "Enter Your PassWord>" 5 F4
  send_keys_until_true '! screen_text | grep -qF "Enter Your PassWord>"' 5 secret Enter
  keys_until_running /bin/sh F6
  keys_until_running "sleep 103" "sleep 103 &" Enter
  keys_until_running "sleep 104" "sleep 104" Enter
}

# --- In the menus.
start_login menus
hang_up
ended_whole SIGHUP 129

# --- A batch running sleep.
start_login batch
keys_until_running "sleep 100" Enter
hang_up
ended_whole SIGHUP 129

# --- [R] N /bin/sleep while qv waits for it.
start_login run-now
send_keys_until "O02" 5 Down
keys_until_running "/bin/sleep 101" Enter
hang_up
ended_whole SIGHUP 129

# --- A program that ignores the hang-up: killed after the grace.
start_login deaf
send_keys_until "O03" 5 Up
keys_until_running "sleep 102" Enter
hang_up
ended_whole SIGHUP 129

# --- The F6 shell's jobs, each in a process group of its own.
start_login f6
in_f6_shell
hang_up
ended_whole SIGHUP 129

# --- The same under a shell: the hang-up goes to the foreground job, not to
# qvl, which sees its terminal close.
start_login f6-under-shell under-shell
in_f6_shell
hang_up
ended_whole SIGHUP 129

# --- SIGTERM to qvl there: the same, and the terminal comes back to the shell
# that started qvl, its modes and its foreground as they were.
start_login f6-term under-shell
in_f6_shell
qvl=$(for pid in $(login_processes); do [ "$(cat "/proc/$pid/comm" 2> /dev/null)" != qvl ] || echo "$pid"; done)
[ -n "$qvl" ] || fail "no qvl in the login: $(login_commands)"
kill -TERM "$qvl"
ended_whole SIGTERM 143
wait_for_file "$E2E_DIR/stty.after" 5
[ "$(cat "$E2E_DIR/rc")" = 143 ] || fail "qvl ended with $(cat "$E2E_DIR/rc"), not 143"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
  fail "terminal settings changed: $(diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after")"
send_keys_until_true '[ -s "$E2E_DIR/read.txt" ]' 5 "typed" Enter
[ "$(cat "$E2E_DIR/read.txt")" = typed ] || fail "the shell read \"$(cat "$E2E_DIR/read.txt")\""

echo "hang-up: ok"

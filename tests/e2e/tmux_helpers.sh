# Shared by the end-to-end tests: a private tmux server with an 80 x 25 pane.
# Usage: source it, then tmux_start "command", tmux_wait_for "text" [seconds],
# and send_keys_until "text" seconds KEYS... for each key that changes the screen.
#
#   tmux_start COMMAND                 runs COMMAND in the pane (then sleeps, so
#                                      that the screen stays to be read); a pane
#                                      started before is ended first
#   tmux_stop                          ends the pane and its tmux server
#   screen_text                        the pane as text
#   tmux_wait_for TEXT [SECONDS]       waits until TEXT shows (default 10 s)
#   wait_for_file FILE [SECONDS]       waits until FILE exists and is not empty
#   send_keys KEYS...                  tmux send-keys, once (-l for literal bytes)
#   send_keys_until TEXT SECONDS KEYS...
#                                      sends KEYS, waits until TEXT shows
#   send_keys_until_true CONDITION SECONDS KEYS...
#                                      sends KEYS, waits until the shell command
#                                      CONDITION succeeds (it is eval'ed)
#   fail MESSAGE                       ends the test, showing the screen
#   init_data_directory [--demo]       makes $data (in $E2E_DIR) with qvl --init
#                                      from the build's supplied files,
#                                      administrator password SECRET
#   new_data_directory < DESCRIPTION   the same, with the menus of the
#                                      description on stdin
#   tmux_start_beside NAME COMMAND     a second pane NAME on the same server
#                                      (one of that name before is ended),
#                                      for two sessions at once; the helpers
#                                      above act on the pane named by
#                                      E2E_TARGET (default: the first, e2e)
#
# qv empties its type-ahead before it reads a key, so a key that arrives just
# before that is lost. No fixed sleep gets past that: send_keys_until* sends
# the keys again while the screen stays exactly as it was before them (once
# every E2E_RESEND_SECONDS, default 1), and never once anything on it changed.

E2E_SOCKET="qv-e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d)
E2E_RESEND_SECONDS=${E2E_RESEND_SECONDS:-1}

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  chmod -R u+w "$E2E_DIR" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux -L "$E2E_SOCKET" capture-pane -p -t "${E2E_TARGET:-e2e}" >&2 || true
  exit 1
}

# Ends the tmux server, if one runs, and waits until it has gone, so that the
# next tmux_start does not meet a server on its way out.
tmux_stop() {
  local pid i
  pid=$(tmux -L "$E2E_SOCKET" display-message -p '#{pid}' 2>/dev/null) || return 0
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
}

tmux_start() {
  tmux_stop
  env -u TMUX tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e \
    -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" "$1; sleep 600"
}

tmux_start_beside() {
  tmux -L "$E2E_SOCKET" kill-session -t "$1" 2>/dev/null || true
  env -u TMUX tmux -L "$E2E_SOCKET" new-session -d -s "$1" -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" "$2; sleep 600"
}

screen_text() { tmux -L "$E2E_SOCKET" capture-pane -p -t "${E2E_TARGET:-e2e}"; }

tmux_wait_for() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    screen_text | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "\"$text\" did not appear within ${seconds}s"
}

wait_for_file() {
  local file=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    [ -s "$file" ] && return 0
    sleep 0.05
  done
  fail "$file did not appear within ${seconds}s"
}

init_data_directory() {
  data="$E2E_DIR/data"
  echo SECRET > "$E2E_DIR/password"
  env -u QV_DATA "$BUILD/qvl" --init "$data" "$@" --password-file "$E2E_DIR/password" > "$E2E_DIR/init.log" 2>&1 ||
    fail "qvl --init: $(cat "$E2E_DIR/init.log")"
}

new_data_directory() {
  init_data_directory
  cat > "$E2E_DIR/menus.txt"
  "$BUILD/qvmenu" "$E2E_DIR/menus.txt" "$data" > /dev/null
}

send_keys() { tmux -L "$E2E_SOCKET" send-keys -t "${E2E_TARGET:-e2e}" "$@"; }

# Microseconds of wall-clock time.
e2e_now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

# The screen once it has stopped changing for a moment (at most about 1 s).
e2e_settled_screen() {
  local previous current i
  previous=$(screen_text 2>&1) || true
  for ((i = 0; i < 20; i++)); do
    sleep 0.05
    current=$(screen_text 2>&1) || true
    [ "$current" = "$previous" ] && break
    previous=$current
  done
  printf '%s' "$previous"
}

# e2e_keys_until text|command WHAT SECONDS KEYS...
e2e_keys_until() {
  local kind=$1 what=$2 seconds=$3
  shift 3
  [[ $seconds =~ ^[0-9]+$ ]] || fail "send_keys_until: \"$seconds\" is not a number of seconds"
  local before screen now deadline next_send changed=0 sends=0
  before=$(e2e_settled_screen)
  now=$(e2e_now)
  deadline=$((now + seconds * 1000000))
  next_send=$now
  while :; do
    if [ "$changed" = 0 ] && [ "$now" -ge "$next_send" ]; then
      [ "$sends" = 0 ] || echo "note: the screen did not change; keys sent again: $*" >&2
      send_keys "$@"
      sends=$((sends + 1))
      next_send=$((now + E2E_RESEND_SECONDS * 1000000))
    fi
    sleep 0.05
    screen=$(screen_text 2>&1) || true
    if [ "$kind" = text ]; then
      [[ $screen == *"$what"* ]] && return 0
    else
      eval "$what" && return 0
    fi
    [ "$screen" = "$before" ] || changed=1
    now=$(e2e_now)
    [ "$now" -lt "$deadline" ] || break
  done
  local keys
  printf -v keys '%q ' "$@"
  if [ "$kind" = text ]; then
    fail "\"$what\" did not appear within ${seconds}s of the keys ${keys}(sent $sends times)"
  else
    fail "\"$what\" did not come true within ${seconds}s of the keys ${keys}(sent $sends times)"
  fi
}

send_keys_until() { e2e_keys_until text "$@"; }
send_keys_until_true() { e2e_keys_until command "$@"; }

# A user record of QV.USR: name, password, level; every other field empty.
zeros() { head -c "$1" /dev/zero; }
user_record() {
  printf "\\$(printf %03o ${#1})%s" "$1"; zeros $((32 - ${#1}))
  zeros 145
  printf "\\$(printf %03o ${#2})%s" "$2"; zeros $((6 - ${#2}))
  printf "\\$(printf %03o "$3")\\000"
}

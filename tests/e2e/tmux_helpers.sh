# Shared by the end-to-end tests: a private tmux server with an 80 x 25 pane.
# Usage: source it, then tmux_start "command", tmux_wait_for "text" [seconds].

E2E_SOCKET="qv-e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d)

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  chmod -R u+w "$E2E_DIR" 2>/dev/null || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux -L "$E2E_SOCKET" capture-pane -p -t e2e >&2 || true
  exit 1
}

tmux_start() {
  tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s e2e -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" \
    "$1; sleep 600"
}

screen_text() { tmux -L "$E2E_SOCKET" capture-pane -p -t e2e; }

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

send_keys() { tmux -L "$E2E_SOCKET" send-keys -t e2e "$@"; }

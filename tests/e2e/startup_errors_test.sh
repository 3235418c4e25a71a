#!/usr/bin/env bash
# A missing settings file and a corrupt window file stop qv with their own
# screens and exit code 0, and leave the terminal as they found it, with the
# message still on it.
set -euo pipefail
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"

run_case() {
  local dir=$1 expected=$2
  tmux_stop
  rm -f "$dir/rc" "$dir/stty.before" "$dir/stty.after"
  tmux_start "cd '$dir' && stty -a > stty.before && '$BUILD/qv' L011101; echo \$? > rc; stty -a > stty.after"
  tmux_wait_for "$expected" 10
  wait_for_file "$dir/rc" 15
  [ "$(cat "$dir/rc")" = 0 ] || fail "exit code $(cat "$dir/rc"), not 0"
  wait_for_file "$dir/stty.after" 5
  screen_text | grep -qF -- "$expected" || fail "the message is gone with the menus' screen"
  cmp -s "$dir/stty.before" "$dir/stty.after" || fail "terminal settings changed: $(diff "$dir/stty.before" "$dir/stty.after")"
}

missing="$E2E_DIR/missing"
mkdir -p "$missing"
cp "$SOURCE/data/QV.IDF" "$missing/"
run_case "$missing" "Initialization Master File is Missing...    System Halted!!!"

corrupt="$E2E_DIR/corrupt"
mkdir -p "$corrupt"
cp "$SOURCE/data/QVC.INI" "$corrupt/"
printf '[idf]\r\n  1  1  1  1 80 25\r\n' > "$corrupt/QV.IDF"
run_case "$corrupt" "Window Definition Master File is Corrupt...    System Halted!!!"

echo "startup errors: ok"

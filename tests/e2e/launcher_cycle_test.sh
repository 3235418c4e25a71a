#!/usr/bin/env bash
# The real qvl and qv in tmux, through the host shell: option 1 of box 1
# writes a marker and chains with [X] 011102 to option 2, which writes a
# second marker and hands nothing back, so the cycle ends.
# Usage: launcher_cycle_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

work=$(mktemp -d /tmp/qvl-e2e-XXXXXX)
socket="qvl-e2e-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if tmux -L "$socket" has-session 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -L "$socket" capture-pane -p -t e2e >&2 || true
  fi
  exit 1
}

# The data directory as a user gets it: whatever data/ supplies, and QV.USR.
supplied="$source_dir/data"
if [ ! -d "$supplied" ]; then
  supplied="$work/supplied"
  mkdir "$supplied"
fi
QV_DATA="$supplied" "$build/qvl" --init "$work/data" --generate-password > "$work/init.log" ||
  fail "qvl --init: $(cat "$work/init.log")"

byte() { printf "\\$(printf '%03o' "$1")"; }
zeros() { head -c "$1" /dev/zero; }
# A length-prefixed text with room for $1 characters.
pstring() {
  byte "${#2}"
  printf '%s' "$2"
  zeros $(($1 - ${#2}))
}
# optionText, informativeText, commandString, securityLevel 0, no access code.
option() {
  pstring 24 "$1"
  pstring 60 "$2"
  pstring 255 "$3"
  zeros 1
  pstring 6 ""
}
# A box record with the default geometry of box $1 and $2 options.
box() {
  local b=$1 count=$2
  local left=$(((b - 1) * 12 + 2)) right=$((b * 12 + 1)) listLeft listRight
  if [ "$b" -le 4 ]; then
    listLeft=$left
    listRight=$((left + 30))
  else
    listLeft=$((right - 29))
    listRight=$((right + 1))
  fi
  for v in "$left" 2 "$right" 2 4 "$listLeft" 3 "$listRight" $((3 + count + 2)) 5 "$count"; do byte "$v"; done
  pstring 10 ""
}

separator=$'\xfe'
{
  option "First" "Writes MARK1 and chains" "printf first >MARK1.TXT${separator}[X] 011102"
  option "Second" "Writes MARK2" "printf second >MARK2.TXT"
  zeros $((94 * 350))
} > "$work/data/QV011.MOD"
{
  box 1 2
  for b in 2 3 4 5 6; do box "$b" 0; done
} > "$work/data/QV011.POD"
[ "$(stat -c %s "$work/data/QV011.MOD")" = 33600 ] || fail "QV011.MOD is not 33600 bytes"
[ "$(stat -c %s "$work/data/QV011.POD")" = 132 ] || fail "QV011.POD is not 132 bytes"

env -u TMUX tmux -L "$socket" new-session -d -s e2e -x 80 -y 25 \
  "'$build/qvl' -d '$work/data' X011101; echo \$? > '$work/exit'; sleep 60"

for _ in $(seq 1 300); do
  [ -s "$work/exit" ] && break
  sleep 0.1
done
[ -s "$work/exit" ] || fail "qvl did not end within 30 seconds"

status=$(cat "$work/exit")
[ "$status" = 0 ] || fail "qvl ended with $status"
[ "$(cat "$work/data/MARK1.TXT" 2>/dev/null)" = first ] || fail "option 1 did not write MARK1.TXT"
[ "$(cat "$work/data/MARK2.TXT" 2>/dev/null)" = second ] || fail "the [X] relaunch did not run option 2"
[ ! -e "$work/data/QVEXEC.BAT" ] || fail "QVEXEC.BAT was left behind"
if tmux -L "$socket" capture-pane -p -t e2e | grep -q 'qvl:'; then fail "qvl reported an error"; fi
echo "PASS: qvl ran option 1, relaunched qv in mode X, ran option 2 and ended"

#!/usr/bin/env bash
# qvmenu --export that cannot write all of its text: a file size limit stands
# for a full disk. The description file is then neither there nor left half
# written under another name, and standard output that takes nothing is said
# to have failed, not passed over.
# Usage: menu_export_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
BUILD=$1
source "$(dirname "$0")/tmux_helpers.sh"

data="$E2E_DIR/data"
"$BUILD/qvl" --init "$data" --demo --generate-password > /dev/null
"$BUILD/qvmenu" --export "$data" "$E2E_DIR/whole.txt" || fail "qvmenu --export to a file failed"
[ "$(stat -c %s "$E2E_DIR/whole.txt")" -gt 2048 ] || fail "the demo description is too short to be cut"

mkdir "$E2E_DIR/out"
set +e
(trap '' XFSZ; ulimit -f 1; exec "$BUILD/qvmenu" --export "$data" "$E2E_DIR/out/menus.txt") 2> "$E2E_DIR/full.err"
status=$?
set -e
[ "$status" != 0 ] || fail "qvmenu --export onto a full disk ended with 0"
grep -q "cannot write $E2E_DIR/out/menus.txt" "$E2E_DIR/full.err" || fail "no message: $(cat "$E2E_DIR/full.err")"
left=$(ls -A "$E2E_DIR/out")
[ -z "$left" ] || fail "qvmenu --export onto a full disk left: $left"

set +e
"$BUILD/qvmenu" --export "$data" > /dev/full 2> "$E2E_DIR/stdout.err"
status=$?
set -e
[ "$status" != 0 ] || fail "qvmenu --export onto a full standard output ended with 0"
grep -q "cannot write the description to standard output" "$E2E_DIR/stdout.err" ||
  fail "no message for a full standard output: $(cat "$E2E_DIR/stdout.err")"
echo "menu export: ok"

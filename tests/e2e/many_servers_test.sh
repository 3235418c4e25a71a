#!/usr/bin/env bash
# What "Many servers" in the administrator's guide shows: the two rsyslog
# files (the forwarding on each server, the collector) pass rsyslogd's own
# check where rsyslog is installed, and the deploy step's round trip holds: menus imported from the
# text qvmenu --export wrote describe themselves as that very text, and a
# change made on the server shows as a difference.
# Usage: many_servers_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"

# The block of the guide that begins with the comment line FIRST.
guide_block() {
  awk -v first="$1" '
    index($0, first) == 1 { taking = 1 }
    taking && /^```/ { exit }
    taking { print }
  ' "$SOURCE/docs/administrators.md"
}

forward=$(guide_block "# The audit record of qvl, qv and qvmenu, forwarded")
collector=$(guide_block "# Every server's record in a file of its own")
grep -q 'type="omfwd"' <<< "$forward" || fail "the guide's forwarding block was not found"
grep -q 'type="imtcp"' <<< "$collector" || fail "the guide's collector block was not found"
if command -v rsyslogd > /dev/null; then
  for name in forward collector; do
    printf '%s\n' "${!name}" > "$E2E_DIR/$name.conf"
    rsyslogd -N1 -f "$E2E_DIR/$name.conf" > "$E2E_DIR/$name.out" 2>&1 ||
      fail "rsyslogd -N1 refuses the guide's $name block: $(cat "$E2E_DIR/$name.out")"
  done
  printf 'if $nothing = then {\n' > "$E2E_DIR/broken.conf"  # the check can fail
  ! rsyslogd -N1 -f "$E2E_DIR/broken.conf" > /dev/null 2>&1 || fail "rsyslogd -N1 took a broken file"
else
  echo "many servers: rsyslogd is not installed; its files are not checked"
fi

# The deploy step: the text in version control, imported, exported again.
"$BUILD/qvl" --init "$E2E_DIR/demo" --demo --generate-password > /dev/null
"$BUILD/qvmenu" --export "$E2E_DIR/demo" "$E2E_DIR/menus.txt"
"$BUILD/qvl" --init "$E2E_DIR/server" --generate-password > /dev/null
audit="$E2E_DIR/audit.log"
"$BUILD/qvmenu" --audit "$audit" "$E2E_DIR/menus.txt" "$E2E_DIR/server" > /dev/null || fail "the import failed"
"$BUILD/qvmenu" --audit "$audit" --export "$E2E_DIR/server" | diff -u "$E2E_DIR/menus.txt" - > "$E2E_DIR/diff" ||
  fail "the round trip differs: $(cat "$E2E_DIR/diff")"
grep -q "menus-imported .* dir=$E2E_DIR/server " "$audit" || fail "the import is not on record: $(cat "$audit")"

# A change on the server (as F2 would make one) is what the diff shows.
printf '[page 1 1]\ntitle = Changed here\n' > "$E2E_DIR/local.txt"
"$BUILD/qvmenu" "$E2E_DIR/local.txt" "$E2E_DIR/server" > /dev/null
! "$BUILD/qvmenu" --export "$E2E_DIR/server" | diff -u "$E2E_DIR/menus.txt" - > "$E2E_DIR/diff" ||
  fail "a change on the server did not show"
grep -q "^+title *= *Changed here" "$E2E_DIR/diff" || fail "the difference is not the change: $(cat "$E2E_DIR/diff")"
echo "many servers: ok"

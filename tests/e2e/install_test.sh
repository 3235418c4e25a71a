#!/usr/bin/env bash
# cmake --install into a temporary prefix puts the programs in bin/ and what
# build/data holds in share/quorvantellis/. The installed qvl --init finds the
# supplied files there by itself, and the installed qvl starts the installed qv
# on the demo menus.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR (QV_CMAKE: the cmake to use)
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"

prefix="$E2E_DIR/prefix"
"${QV_CMAKE:-cmake}" --install "$BUILD" --prefix "$prefix" > "$E2E_DIR/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$E2E_DIR/install.log")"
for program in qv qvl qvmenu; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program was not installed"
done
share="$prefix/share/quorvantellis"
diff -r "$BUILD/data" "$share" > "$E2E_DIR/share.diff" ||
  fail "share/quorvantellis differs from build/data: $(cat "$E2E_DIR/share.diff")"
[ -n "$(ls "$share")" ] || fail "share/quorvantellis is empty"

# Nothing points the installed qvl at the build: it finds qv and the supplied
# files beside itself.
data="$E2E_DIR/data"
echo SECRET > "$E2E_DIR/password"
env -u QV_DATA -u QV_BIN -u QV_HOME "$prefix/bin/qvl" --init "$data" --demo --password-file "$E2E_DIR/password" \
  > "$E2E_DIR/init.log" 2>&1 || fail "the installed qvl --init: $(cat "$E2E_DIR/init.log")"
for file in "$share"/*; do
  cmp -s "$file" "$data/$(basename "$file")" || fail "$(basename "$file") was not copied from share/quorvantellis"
done
[ -s "$data/QV.USR" ] || fail "qvl --init wrote no QV.USR"

title=$(sed -n 's/^title *= *//p' "$SOURCE/data/demo/menus.txt" | head -n 1)
tmux_start "env -u QV_DATA -u QV_BIN -u QV_HOME '$prefix/bin/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "$title" 10
# Leaving asks the administrator's password first (security is on).
send_keys_until "Enter Your PassWord>" 5 Escape
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 secret Enter
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "the installed qvl ended with $(cat "$E2E_DIR/rc")"
echo "install: ok"

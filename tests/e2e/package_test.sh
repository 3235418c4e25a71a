#!/usr/bin/env bash
# The Debian package that CPack makes of the build: unpacked into a temporary
# root, it holds the programs, the supplied files in share/quorvantellis, the
# man pages and the guides they name, the copyright and changelog Debian
# wants, programs hardened as Debian's are; the unpacked qvl --init finds its
# files by itself, and the unpacked qvl runs one launcher cycle on the demo
# menus. Skipped (77) where dpkg-deb is not installed.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR (QV_CMAKE: the cmake beside the cpack to use)
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
if ! command -v dpkg-deb > /dev/null; then
  echo "package: skipped, no dpkg-deb"
  exit 77
fi
source "$(dirname "$0")/tmux_helpers.sh"

cpack=cpack
[ -n "${QV_CMAKE:-}" ] && [ -x "$(dirname "$QV_CMAKE")/cpack" ] && cpack="$(dirname "$QV_CMAKE")/cpack"
(cd "$BUILD" && "$cpack" -G DEB --config CPackConfig.cmake -B "$E2E_DIR/package") > "$E2E_DIR/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$E2E_DIR/cpack.log")"
deb=$(ls "$E2E_DIR"/package/quorvantellis_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = quorvantellis ] || fail "the package is not named quorvantellis"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package depends on nothing: $(dpkg-deb -f "$deb" Depends)"

root="$E2E_DIR/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for program in qv qvl qvmenu; do
  [ -x "$usr/bin/$program" ] || fail "usr/bin/$program is not in the package"
done
# What Debian wants of every package: its licence and its changelog.
grep -q "^License: Expat$" "$usr/share/doc/quorvantellis/copyright" || fail "no copyright file with the licence"
zcat "$usr/share/doc/quorvantellis/changelog.gz" | head -n 1 |
  grep -q "^quorvantellis ($(dpkg-deb -f "$deb" Version)) " || fail "no changelog.gz for this version"
# README and the guides the man pages send their readers to.
[ -s "$usr/share/doc/quorvantellis/README.md" ] || fail "no README.md in usr/share/doc/quorvantellis"
guides=$(sed -n '/^\.SH SEE ALSO/,$p' "$SOURCE"/man/*.1 | sed 's/\\-/-/g; s/\\%//g' | grep -o '[a-z-]*\.md' | sort -u)
[ -n "$guides" ] || fail "the man pages name no guide"
for guide in $guides; do
  [ -s "$usr/share/doc/quorvantellis/$guide" ] || fail "the man pages name $guide, which the package lacks"
done

# A Release or RelWithDebInfo build without sanitizers is hardened as Debian's
# packages are: PIE, full RELRO, a stack protector, fortified calls, and no
# .comment. readelf comes with binutils, beside the compiler.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
if command -v readelf > /dev/null && [[ "$(cached CMAKE_BUILD_TYPE)" =~ ^(Release|RelWithDebInfo)$ ]] &&
   [ -z "$(cached QV_SANITIZE)" ] && [ "$(cached QV_HARDEN)" != OFF ]; then
  for program in qv qvl qvmenu; do
    elf="$usr/bin/$program"
    # Read whole first: grep -q ending a pipe early would fail it (pipefail).
    header=$(readelf -h "$elf") segments=$(readelf -l "$elf") dynamic=$(readelf -d "$elf")
    symbols=$(readelf --dyn-syms -W "$elf") sections=$(readelf -S -W "$elf")
    grep -q "Type: *DYN" <<< "$header" || fail "$program is not position-independent"
    grep -q GNU_RELRO <<< "$segments" || fail "$program has no RELRO segment"
    grep -qE "FLAGS.*\bNOW\b" <<< "$dynamic" || fail "$program is not bound at once (-z now)"
    grep -q " __stack_chk_fail" <<< "$symbols" || fail "$program has no stack protector"
    grep -qE " __[a-z_]+_chk(@|$)" <<< "$symbols" || fail "$program calls no fortified function"
    ! grep -q "\.comment" <<< "$sections" || fail "$program still has a .comment section"
  done
fi

diff -r "$BUILD/data" "$usr/share/quorvantellis" > "$E2E_DIR/share.diff" ||
  fail "usr/share/quorvantellis differs from build/data: $(cat "$E2E_DIR/share.diff")"
for page in qvl qv qvmenu; do
  man="$usr/share/man/man1/$page.1.gz"
  [ -s "$man" ] || fail "no man page $page(1)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    zcat "$man" | grep -qx "\.SH \"\?$section\"\?" || fail "$page(1) has no $section section"
  done
done
if command -v man > /dev/null; then
  for page in qvl qv qvmenu; do
    MANWIDTH=80 man -l "$usr/share/man/man1/$page.1.gz" > "$E2E_DIR/$page.txt" 2> "$E2E_DIR/man.err" ||
      fail "man -l $page.1.gz: $(cat "$E2E_DIR/man.err")"
    [ ! -s "$E2E_DIR/man.err" ] || fail "man $page: $(cat "$E2E_DIR/man.err")"
  done
fi

# From the unpacked root, nothing pointing back at the build.
run() { env -u QV_DATA -u QV_BIN -u QV_HOME -u QV_PRINTER "$@"; }
data="$E2E_DIR/data"
echo SECRET > "$E2E_DIR/password"
run "$usr/bin/qvl" --init "$data" --demo --password-file "$E2E_DIR/password" > "$E2E_DIR/init.log" 2>&1 ||
  fail "the unpacked qvl --init: $(cat "$E2E_DIR/init.log")"
for file in "$usr"/share/quorvantellis/*; do
  cmp -s "$file" "$data/$(basename "$file")" || fail "$(basename "$file") was not copied from usr/share/quorvantellis"
done

# One cycle: "Directory listing" leaves a batch (ls -l, a prompt, [L] C); qvl
# runs it and starts qv again at the same option.
title=$(sed -n 's/^title *= *//p' "$SOURCE/data/demo/menus.txt" | head -n 1)
tmux_start "cd '$E2E_DIR' && env -u QV_DATA -u QV_BIN -u QV_HOME '$usr/bin/qvl' -d '$data'; echo \$? > '$E2E_DIR/rc'"
tmux_wait_for "$title" 10
send_keys_until "Enter Your PassWord>" 5 Enter
send_keys_until "Press Enter to return to the menus" 10 secret Enter
screen_text | grep -q "QVC.INI" || fail "ls -l of the data directory did not show"
send_keys_until "$title" 10 Enter
tmux_wait_for "L01 M1 B1 O01" 5
send_keys_until "Exit...   Are you SURE? (Y/N)" 5 Escape
send_keys_until_true '[ -s "$E2E_DIR/rc" ]' 10 y
[ "$(cat "$E2E_DIR/rc")" = 0 ] || fail "the unpacked qvl ended with $(cat "$E2E_DIR/rc")"
[ ! -e "$data/QVEXEC.BAT" ] || fail "QVEXEC.BAT was left behind"

# The unpacked qvmenu describes the menus and makes the same files of the text.
run "$usr/bin/qvmenu" --export "$data" > "$E2E_DIR/menus.txt" || fail "qvmenu --export failed"
mkdir "$E2E_DIR/back"
run "$usr/bin/qvmenu" "$E2E_DIR/menus.txt" "$E2E_DIR/back" > /dev/null || fail "qvmenu could not read its own export"
for file in "$E2E_DIR"/back/*; do
  cmp -s "$file" "$data/$(basename "$file")" || fail "$(basename "$file") did not come back from the export"
done
echo "package: ok"

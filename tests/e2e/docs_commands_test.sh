#!/usr/bin/env bash
# The documents hold to what they show. Every block of README.md and docs/*.md
# is fenced and says what it is; every command in them is run by a test: those
# of the administrator's guide by administrators_guide_test.sh, the others by
# the test the table of docs_blocks.sh names, whose text must show it; each
# make command names a target the Makefile has (make -n); every menu
# description imports; the usage lines are the programs' own; every link to a
# file leads to one.
# Usage: docs_commands_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C
BUILD=$1
SOURCE=$2
source "$(dirname "$0")/tmux_helpers.sh"
source "$(dirname "$0")/docs_blocks.sh"

mapfile -t files < <(doc_files "$SOURCE")
[ "${#files[@]}" -ge 6 ] || fail "too few documents: ${files[*]}"

# --- Every block fenced, of a kind the tests know; no indented block.
for file in "${files[@]}"; do
  awk -v file="${file#"$SOURCE"/}" '
    /^```/ { inside = !inside; next }
    !inside && /^    [^ ]/ && previous == "" { printf "%s:%d: an indented block; fence it and say what it is\n", file, NR }
    { previous = $0 }
    END { if (inside) printf "%s: a fence is left open\n", file }
  ' "$file"
  while IFS= read -r -d '' record; do
    IFS=$'\t' read -r _ line kind path <<< "${record%%$'\n'*}"
    case "$kind" in
      sh | menu | usage | text) ;;
      sshd_config | logrotate | rsyslog) [[ $path == /* ]] || echo "${file#"$SOURCE"/}:$line: a $kind block names no file" ;;
      *) echo "${file#"$SOURCE"/}:$line: a block of kind \"$kind\"" ;;
    esac
  done < <(doc_blocks "$file")
done > "$E2E_DIR/blocks.err"
[ ! -s "$E2E_DIR/blocks.err" ] || fail "blocks the tests cannot read: $(cat "$E2E_DIR/blocks.err")"

# --- Every link to a file leads to one.
for file in "${files[@]}"; do
  { grep -o '](\([^)#:]*\))' "$file" || true; } | sed 's/^](//; s/)$//' | while IFS= read -r target; do
    [ -e "$(dirname "$file")/$target" ] || echo "${file#"$SOURCE"/}: a link to $target, which is not there"
  done
done > "$E2E_DIR/links.err"
[ ! -s "$E2E_DIR/links.err" ] || fail "links that lead nowhere: $(cat "$E2E_DIR/links.err")"

# --- Every command run by a test.
declare -A used=() found=()
for file in "${files[@]}"; do
  while IFS= read -r -d '' record; do
    where=${record%%$'\t'*} command=${record#*$'\t'}
    key=$(command_key "$command")
    found[$file]=1
    if runner=$(run_elsewhere "$key"); then
      used[$key]=1
    elif [ "$(basename "$file")" != administrators.md ]; then
      echo "${where#"$SOURCE"/}: no test runs: $key"
    fi
  done < <(doc_commands "$file")
done > "$E2E_DIR/commands.err"
[ ! -s "$E2E_DIR/commands.err" ] || fail "commands that no test runs: $(cat "$E2E_DIR/commands.err")"
for file in README.md docs/administrators.md docs/menu-authors.md docs/developers.md; do
  [ -n "${found[$SOURCE/$file]:-}" ] || fail "no command was found in $file"
done

# The table holds no row that no document shows, and each row's test does it.
for row in "${DOC_RUN_ELSEWHERE[@]}"; do
  IFS=$'\t' read -r key runner text <<< "$row"
  [ -n "${used[$key]:-}" ] || fail "no document shows \"$key\" any more: take it out of docs_blocks.sh"
  [ -f "$SOURCE/$runner" ] || fail "\"$key\" is said to be run by $runner, which is not there"
  grep -qF -- "$text" "$SOURCE/$runner" || fail "$runner does not show \"$text\", which runs \"$key\""
done

# make -n runs nothing but sub-makes, which get -n too: the targets and the
# variables the documents name must be the Makefile's.
for file in "${files[@]}"; do
  while IFS= read -r -d '' record; do
    key=$(command_key "${record#*$'\t'}")
    [[ $key == make\ * ]] || continue
    read -ra words <<< "${key#make }"
    make -n --no-print-directory -C "$SOURCE" BUILD="$E2E_DIR/build" "${words[@]}" > "$E2E_DIR/make.out" 2>&1 ||
      fail "make -n ${words[*]}: $(cat "$E2E_DIR/make.out")"
  done < <(doc_commands "$file")
done

# --- Every menu description imports into a data directory.
echo SECRET > "$E2E_DIR/password"
menus=0
for file in "${files[@]}"; do
  while IFS= read -r -d '' record; do
    IFS=$'\t' read -r _ line kind _ <<< "${record%%$'\n'*}"
    [ "$kind" = menu ] || continue
    data="$E2E_DIR/menus$menus"
    menus=$((menus + 1))
    "$BUILD/qvl" --init "$data" --password-file "$E2E_DIR/password" > /dev/null
    printf '%s' "${record#*$'\n'}" > "$data.txt"
    "$BUILD/qvmenu" "$data.txt" "$data" > "$data.out" 2>&1 ||
      fail "the menu description at ${file#"$SOURCE"/}:$line does not import: $(cat "$data.out")"
  done < <(doc_blocks "$file")
done
[ "$menus" -gt 0 ] || fail "no menu description was found"

# --- Each line of a usage block is a usage line of the program's --help, or
# says that it answers --help and --version, which it must.
usages=0
for file in "${files[@]}"; do
  while IFS= read -r -d '' record; do
    IFS=$'\t' read -r _ line kind _ <<< "${record%%$'\n'*}"
    [ "$kind" = usage ] || continue
    usages=$((usages + 1))
    while IFS= read -r usage; do
      program=${usage%% *}
      [[ $program =~ ^(qvl|qvmenu)$ ]] || { echo "${file#"$SOURCE"/}:$line: a usage line of no program: $usage"; continue; }
      if [ "$usage" = "$program --help | --version" ]; then
        "$BUILD/$program" --version > /dev/null || echo "${file#"$SOURCE"/}:$line: $program --version fails"
        continue
      fi
      "$BUILD/$program" --help | awk '/^Usage:/ { u = 1; sub(/^Usage: */, ""); print; next }
                                       u && /^ +[a-z]/ { sub(/^ +/, ""); print; next } { u = 0 }' |
        tr -s ' ' | grep -qxF -- "$usage" ||
        echo "${file#"$SOURCE"/}:$line: $program --help has no usage line \"$usage\""
    done < <(command_key "${record#*$'\n'}" | tr -s ' ')
  done < <(doc_blocks "$file")
done > "$E2E_DIR/usage.err"
[ ! -s "$E2E_DIR/usage.err" ] || fail "usage blocks that differ from --help: $(cat "$E2E_DIR/usage.err")"
[ "$usages" -gt 0 ] || fail "no usage block was found"
echo "docs commands: ok"

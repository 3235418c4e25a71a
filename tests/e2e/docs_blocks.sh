# Shared by the tests of the documents (docs_commands_test.sh,
# administrators_guide_test.sh): the blocks of README.md and docs/*.md, and
# the commands among them that the administrator's guide test does not run
# itself, each with what runs it.
#
# Every block of a document is fenced and says what it is after its opening
# fence: sh (commands to type), menu (a menu description), usage (a program's
# usage lines), text (what a program prints or writes), or the configuration
# file it belongs to: sshd_config, logrotate or rsyslog, then the file's path.
#
#   doc_files SOURCE        the documents held to this, one a line
#   doc_blocks FILE         each block as a record ending in NUL: a first line
#                           "FILE<TAB>LINE<TAB>KIND<TAB>PATH", then its lines
#   doc_commands FILE       each command of FILE's sh blocks, a record ending in
#                           NUL: "FILE:LINE<TAB>COMMAND", COMMAND as it stands
#                           (its lines while the shell reads on, comments too)
#   command_key COMMAND     COMMAND without its comments and surrounding blanks
#   run_elsewhere KEY       "FILE<TAB>TEXT" when KEY is in the table below

# docs/design.md is left out: it draws the source tree and shows no command.
doc_files() {
  local file
  for file in "$1/README.md" "$1"/docs/*.md; do
    [ "$(basename "$file")" = design.md ] || printf '%s\n' "$file"
  done
}

doc_blocks() {
  awk -v file="$1" '
    /^```/ {
      if (!inside) {
        info = substr($0, 4); kind = info; path = ""
        if (index(info, " ")) { kind = substr(info, 1, index(info, " ") - 1); path = substr(info, index(info, " ") + 1) }
        printf "%s\t%d\t%s\t%s\n", file, NR, kind, path
        inside = 1
      } else {
        printf "%c", 0
        inside = 0
      }
      next
    }
    inside { print }
    END { if (inside) { printf "%c", 0 } }
  ' "$1"
}

doc_commands() {
  local record header body kind line number start command=""
  while IFS= read -r -d '' record; do
    header=${record%%$'\n'*}
    IFS=$'\t' read -r _ number kind _ <<< "$header"
    [ "$kind" = sh ] || continue
    body=${record#*$'\n'}
    [ "$body" = "$record" ] && body=""
    command="" start=""
    while IFS= read -r line; do
      number=$((number + 1))
      if [ -z "$command" ]; then
        [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
        start=$number command=$line
      else
        command+=$'\n'$line
      fi
      if bash -n -c "$command" 2> /dev/null; then
        printf '%s:%d\t%s\0' "$1" "$start" "$command"
        command=""
      fi
    done <<< "$body"
    [ -z "$command" ] || printf '%s:%d\t%s\0' "$1" "$start" "$command"
  done < <(doc_blocks "$1")
}

# A comment begins at a "#" after two blanks or more, or at the start of a line.
command_key() {
  sed -E 's/[[:space:]]{2,}#.*$//; s/^[[:space:]]*#.*$//; s/[[:space:]]+$//; s/^[[:space:]]+//' <<< "$1" |
    sed '/^$/d'
}

# The commands that the administrator's guide test does not run itself: the
# command as a document shows it (without its comment), the file of the test
# (or of CI) that runs it, and a text of that file that shows it does.
DOC_RUN_ELSEWHERE=(
  $'make run\ttests/e2e/demo_tour_test.sh\trun BUILD='
  $'make test\t.ci/run\tfor target in format-check test '
  $'make format-check\t.ci/run\tfor target in format-check '
  $'cmake -S . -B out -DBUILD_TESTING=OFF\tMakefile\t-DBUILD_TESTING=OFF'
  $'cmake --build out\tMakefile\tcmake --build $(BUILD)'
  $'cmake --install out --prefix DIR\ttests/e2e/install_test.sh\t--install "$BUILD" --prefix'
  $'make test-sanitize\t.ci/run\ttest-sanitize'
  $'make test-release\t.ci/run\ttest-release'
  $'make test-clang\t.ci/run\ttest-clang'
  # make fuzz runs the recipe of make fuzz-ci, for longer.
  $'make fuzz\t.ci/run\tfuzz-ci'
  $'make fuzz FUZZ_SECONDS=600\t.ci/run\tfuzz-ci'
  $'make fuzz-ci\t.ci/run\tfuzz-ci'
  # make package-check makes the package first.
  $'make package\t.ci/run\tpackage-check'
  $'make package-check\t.ci/run\tpackage-check'
  # The menus need a terminal: the installed qvl on the demo, in tmux.
  $'qvl -d ~/menus\ttests/e2e/install_test.sh\t/bin/qvl\' -d'
  # Asked twice on the terminal, in tmux.
  $'runuser -u menus -- qvl --passwd /srv/menus ADMINISTRATOR\ttests/e2e/audit_test.sh\t--passwd \'$data\' clerk'
  $'runuser -u menus -- qvmenu endings.txt /srv/menus\ttests/e2e/menu_endings_test.sh\tqvmenu" "$E2E_DIR/endings.txt" "$data"'
)

run_elsewhere() {
  local row
  for row in "${DOC_RUN_ELSEWHERE[@]}"; do
    if [ "${row%%$'\t'*}" = "$1" ]; then
      printf '%s\n' "${row#*$'\t'}"
      return 0
    fi
  done
  return 1
}

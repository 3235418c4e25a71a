#!/usr/bin/env bash
# The side-by-side figures of README (qv and qvl against dialog and whiptail
# in one run), taken with perf3, which runs each program on a pseudo-terminal
# of 80 x 25 and starts it with posix_spawn so that no time of the harness is
# counted. perf3 and ptybench are not part of this repository: give the folder
# that holds perf3.py and run_all.sh.
#
#   bench/side_by_side.sh PERF3_DIR [BUILD [WORK]]
#
# BUILD is a RelWithDebInfo build folder (default: build); WORK is where the
# data directories go (default: a new temporary folder, kept so that a run can
# be looked into). N sets the number of rounds (default 31). Needs python3,
# tmux, dialog, whiptail and strace.
set -euo pipefail
PERF3=${1:?usage: $0 PERF3_DIR [BUILD [WORK]]}
BUILD=${2:-build}
WORK=${3:-$(mktemp -d)}
[ -x "$PERF3/run_all.sh" ] || { echo "no run_all.sh in $PERF3" >&2; exit 2; }
for tool in python3 tmux dialog whiptail strace; do
  command -v "$tool" > /dev/null || { echo "$tool is needed" >&2; exit 2; }
done
echo "# $(date -u +%Y-%m-%d) $(uname -m), $(nproc) cores; build $BUILD; data in $WORK"
N=${N:-31} "$PERF3/run_all.sh" "$BUILD" "$WORK"

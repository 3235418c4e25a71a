#!/usr/bin/env bash
# Instructions of one first paint of a menu screen by the frame writer, under
# xterm-256color and tmux-256color: callgrind counts FrameWriter::write alone
# over BM_PaintsCounted's fixed number of paints.
#
#   bench/frame_writer_instructions.sh [BUILD]
set -euo pipefail
BUILD=${1:-build}
command -v valgrind > /dev/null || { echo "valgrind is needed" >&2; exit 2; }
bench="$BUILD/bench/qv_bench_frame_writer_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for arg in 0 1; do
  out="$work/callgrind.$arg"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='qv::FrameWriter::write(*' "$bench" --benchmark_filter="BM_PaintsCounted/$arg" \
    > "$work/run.$arg" 2> /dev/null
  label=$(grep -o 'BM_PaintsCounted/[^ ]*.*' "$work/run.$arg" | awk '{print $NF}' | head -1)
  paints=$(grep -o 'paints=[0-9]*' "$work/run.$arg" | head -1 | cut -d= -f2)
  total=$(grep -E '^(summary|totals):' "$out" | head -1 | awk '{print $2}')
  echo "$label: $((total / paints)) instructions per first paint ($paints paints)"
done

#!/usr/bin/env bash
# The terminal figures of docs/figures.md, side by side with dialog and whiptail in one
# run. Each program runs in a pseudo-terminal of 80 x 25 (ptybench), qv on the
# demonstration menus (`qvl --init --demo`), the peers on a menu of eight items; the
# table gives qv's figures and its ratios to each peer.
#
#   bench/terminal_figures.sh [BUILD [PTYBENCH]]
#
# BUILD is the build folder (default: build). PTYBENCH is the path of
# ptybench.py, or set the variable PTYBENCH. dialog, whiptail and tmux must be
# installed (apt-get install dialog whiptail tmux). RUNS sets the number of
# measured runs (default 5); the idle window is 10 s each.
set -euo pipefail
BUILD=${1:-build}
PTYBENCH=${2:-${PTYBENCH:-}}
if [ -z "$PTYBENCH" ] || [ ! -f "$PTYBENCH" ]; then
  echo "usage: $0 [BUILD [PTYBENCH]]  (PTYBENCH: the path of ptybench.py, or set PTYBENCH)" >&2
  exit 2
fi
for tool in dialog whiptail tmux python3; do
  command -v "$tool" > /dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/qvl" --init "$work/data" --demo --generate-password > /dev/null
qv="$(cd "$BUILD" && pwd)/qv L011101"
menu='--menu "Pick" 20 60 12 1 one 2 two 3 three 4 four 5 five 6 six 7 seven 8 eight'

# Down moves the highlight; Enter picks, which ends all three programs (qv
# writes its batch). Idle wake-ups do not depend on the terminal type, so the
# idle window is measured under the first one only.
for term in xterm-256color tmux-256color; do
  idle=10
  [ "$term" = tmux-256color ] && idle=0
  for peer in dialog whiptail; do
    python3 "$PTYBENCH" --json -q -r "${RUNS:-5}" --idle-s "$idle" --term "$term" --env LANG=C.UTF-8 \
      -C "$work/data" --keys DOWN --exit-keys ENTER --save-output "$work/$term-$peer" \
      --vs "$qv" "$peer $menu" > "$work/$term-$peer.json"
  done
done

python3 - "$work" <<'EOF'
import json, os, re, statistics, subprocess, sys, time

work = sys.argv[1]
CONTROL = re.compile(rb'\x1b\[[0-?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[@-Z\\-_=>]|[\x00-\x1f\x7f]')


def paint(jsonl):
    """The bytes of the first paint of one run."""
    data = b''
    for line in open(jsonl):
        e = json.loads(line)
        if e['io'] == 'out' and e.get('phase') == 'paint':
            data += e['data'].encode('latin-1')
    return data


def drawn_cells(data):
    """Cells the paint leaves other than a blank in the default colours, as tmux shows them."""
    path = os.path.join(work, 'replay.bin')
    with open(path, 'wb') as f:
        f.write(data)
    drawn_cells.calls = getattr(drawn_cells, 'calls', 0) + 1
    sock = 'qv-figures-%d-%d' % (os.getpid(), drawn_cells.calls)
    env = dict(os.environ, LANG='C.UTF-8')
    subprocess.run(['tmux', '-L', sock, '-f', '/dev/null', 'new-session', '-d', '-x', '80', '-y', '25',
                    "cat '%s'; sleep 30" % path], check=True, env=env)
    time.sleep(0.5)
    shown = subprocess.run(['tmux', '-L', sock, 'capture-pane', '-p', '-e', '-N'], capture_output=True,
                           env=env).stdout.decode('utf-8', 'replace')
    subprocess.run(['tmux', '-L', sock, 'kill-server'], env=env)
    cells = 0
    # tmux names a colour once; it holds on into the following lines.
    background, reverse = False, False
    for line in shown.split('\n')[:25]:
        for token in re.findall(r'\x1b\[[0-9;]*m|.', line):
            if token.startswith('\x1b['):
                codes = [int(c) if c else 0 for c in token[2:-1].split(';')]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        background, reverse = False, False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 40 <= c <= 47 or 100 <= c <= 107:
                        background = True
                    elif c == 49:
                        background = False
                    elif c in (38, 48):
                        if c == 48:
                            background = True
                        i += 2 if codes[i + 1:i + 2] == [5] else 4
                    i += 1
            elif token != ' ' or background or reverse:
                cells += 1
    return cells


def median(summary, key):
    return summary[key]['median']


def ratio(a, b):
    if b == 0:
        return '-' if a == 0 else 'inf'
    return '%.2f' % (a / b)


# A screen is the same picture under either terminal type, but tmux keeps
# no trace of a cell erased in a colour, so the cells are counted on the
# paint for tmux-256color, which has no bce and gets every cell written.
cells = {}
for peer in ('dialog', 'whiptail'):
    for side, name in (('A', 'qv'), ('B', peer)):
        cells[name] = drawn_cells(paint(os.path.join(work, 'tmux-256color-%s' % peer, '%s-run1.jsonl' % side)))

rows = []
for term in ('xterm-256color', 'tmux-256color'):
    figures = {}
    for peer in ('dialog', 'whiptail'):
        result = json.load(open(os.path.join(work, '%s-%s.json' % (term, peer))))
        for side, name in (('A', 'qv'), ('B', peer)):
            s = result['commands'][side]['summary']
            data = paint(os.path.join(work, '%s-%s' % (term, peer), '%s-run1.jsonl' % side))
            control = sum(len(m) for m in CONTROL.findall(data))
            f = {
                'start to first complete paint, ms': median(s, 'paint_ms'),
                'first-paint bytes': median(s, 'paint_bytes'),
                'drawn cells': cells[name],
                'bytes per drawn cell': median(s, 'paint_bytes') / cells[name],
                'control bytes per drawn cell': control / cells[name],
                'bytes per Down': median(s, 'key1.DOWN.bytes'),
                'exit after the last key, ms': median(s, 'exit_ms'),
            }
            if 'idle_wakeups' in s and result['config']['idle_s'] > 0:
                f['wake-ups in 10 s idle'] = median(s, 'idle_wakeups')
                f['CPU in 10 s idle, ms (schedstat)'] = median(s, 'idle_sched_ms')
            # qv is measured against each peer; its figures come from both runs.
            figures.setdefault(name, []).append(f)
    for metric in figures['dialog'][0]:
        qv = statistics.median(f[metric] for f in figures['qv'])
        d, w = figures['dialog'][0][metric], figures['whiptail'][0][metric]
        fmt = (lambda v: '%d' % v) if all(float(v).is_integer() for v in (qv, d, w)) else (lambda v: '%.2f' % v)
        rows.append((metric, term, fmt(qv), fmt(d), fmt(w), ratio(qv, d), ratio(qv, w)))

print('| figure | TERM | qv | dialog | whiptail | qv/dialog | qv/whiptail |')
print('|---|---|---|---|---|---|---|')
for r in rows:
    print('| ' + ' | '.join(str(x) for x in r) + ' |')
EOF

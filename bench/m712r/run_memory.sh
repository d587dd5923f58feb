#!/usr/bin/env bash
# Peak memory of the shipping M712R during a test run: the program and m712-sim playing the meter in
# a private network namespace under Xvfb (as ./run.sh m712r runs them), Start pressed on the cell
# selected at start, ten seconds of polls, then the process's peak resident set (VmHWM) read before
# Stop.
#   bench/m712r/run_memory.sh [BUILD-DIR]      (default build-run, as ./run.sh m712r leaves it)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-run}" && pwd)
export QT_QPA_PLATFORM=xcb M712_SIM_DEVICE=meter
log=$(mktemp)
trap 'rm -f "$log"' EXIT
driver='
pid=$1
window=$(timeout 30 xdotool search --sync --pid "$pid" --name "^M712R\$" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key F9
sleep 10
awk "/^VmHWM|^VmRSS/ { printf \"%s %.1f MB  \", \$1, \$2 / 1024 }" /proc/$pid/status
echo
xdotool key F10
sleep 2
'
echo "M712R during a run (low-voltage winding AB, 10 s of polls):"
xvfb-run -a -s "-screen 0 1024x768x24" unshare -rn "$root/run.sh" --inside "$build/src/m712r/M712R" \
    "$build/tools/sim/m712-sim" "$log" bash -c "$driver" memory-driver
echo "requests the simulator received: $(grep -c '^RX' "$log")"

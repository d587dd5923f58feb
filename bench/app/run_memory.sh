#!/usr/bin/env bash
# Peak memory of the shipping M712 during a test run: the program and m712-sim in a private network
# namespace under Xvfb (as run.sh runs them), Start pressed, the level raised, ten seconds of polls,
# then the process's peak resident set (VmHWM) read before Stop.
#   bench/app/run_memory.sh [BUILD-DIR]      (default build-run, as ./run.sh leaves it)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-run}" && pwd)
export QT_QPA_PLATFORM=xcb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
driver='
pid=$1
window=$(timeout 30 xdotool search --sync --pid "$pid" --name "^M712\$" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key F9
sleep 1
for i in $(seq 10); do xdotool key F8; done
sleep 10
awk "/^VmHWM|^VmRSS/ { printf \"%s %.1f MB  \", \$1, \$2 / 1024 }" /proc/$pid/status
echo
xdotool key F10
sleep 1
'
echo "M712 during a run (mode 0, level 20 %, 10 s of polls):"
xvfb-run -a -s "-screen 0 1024x768x24" unshare -rn "$root/run.sh" --inside "$build/src/m712/M712" \
    "$build/tools/sim/m712-sim" "$log" bash -c "$driver" memory-driver
echo "requests the simulator received: $(grep -c '^RX' "$log")"

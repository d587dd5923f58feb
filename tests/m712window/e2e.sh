#!/usr/bin/env bash
# The shipping M712, unmodified, against m712-sim in a private network namespace under Xvfb:
# F9 must bring identification, configuration, start and polls from local port 9701, and F10
# the stop command. Skips (77) where namespaces, Xvfb or xdotool are not available.
#   e2e.sh M712 M712-SIM RUN.SH DRIVER
set -uo pipefail
m712=$1 sim=$2 runsh=$3 driver=$4
for tool in xvfb-run xdotool unshare ip; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
unshare -rn true 2>/dev/null || { echo "no private network namespace: skipped"; exit 77; }
# A real X server this time, not the offscreen platform the other tests use.
export QT_QPA_PLATFORM=xcb
log=$(mktemp)
trap 'rm -f "$log"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" unshare -rn "$runsh" --inside "$m712" "$sim" "$log" "$driver"
rc=$?
ports=$(awk '$1 == "RX" { print $2 }' "$log" | sort -u | tr '\n' ' ')
letters=$(awk '$1 == "RX" { print substr($3, 3, 2) }' "$log" | while read -r hex; do printf "\\x$hex"; done)
echo "driver: $rc, requests: $letters, from local ports: $ports"
[ "$rc" -eq 0 ] && [ "$ports" = "9701 " ] && [[ "$letters" =~ ^ILRD{3,}Q$ ]]

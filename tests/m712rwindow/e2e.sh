#!/usr/bin/env bash
# The shipping M712R, unmodified, against m712-sim playing the meter in a private network namespace
# under Xvfb: F9 must bring identification, the connection of the selected cell (AB), start and
# polls from local port 9701, and F10 stop commands until the meter has stopped. Skips (77) where
# namespaces, Xvfb or xdotool are not available.
#   e2e.sh M712R M712-SIM RUN.SH DRIVER
set -uo pipefail
program=$1 sim=$2 runsh=$3 driver=$4
for tool in xvfb-run xdotool unshare ip; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
unshare -rn true 2>/dev/null || { echo "no private network namespace: skipped"; exit 77; }
# A real X server this time, not the offscreen platform the other tests use.
export QT_QPA_PLATFORM=xcb M712_SIM_DEVICE=meter
log=$(mktemp)
trap 'rm -f "$log"' EXIT
xvfb-run -a -s "-screen 0 1024x768x24" unshare -rn "$runsh" --inside "$program" "$sim" "$log" "$driver"
rc=$?
ports=$(awk '$1 == "RX" { print $2 }' "$log" | sort -u | tr '\n' ' ')
requests=$(awk '$1 == "RX" { print $3 }' "$log")
letters=$(for hex in $requests; do printf "\\x${hex:2:2}"; done)
channel=$(for hex in $requests; do [ "${hex:2:2}" = 4c ] && echo "${hex:4:2}"; done)
echo "driver: $rc, requests: $letters, connection: $channel, from local ports: $ports"
[ "$rc" -eq 0 ] && [ "$ports" = "9701 " ] && [[ "$letters" =~ ^ILRD{3,}Q+$ ]] && [ "$channel" = 00 ]

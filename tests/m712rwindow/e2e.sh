#!/usr/bin/env bash
# The shipping M712R, unmodified, against m712-sim playing the meter in a private network namespace
# under Xvfb: F9 must bring identification, the connection of the selected cell (AB), start and
# polls from local port 9701, and F10 stop commands until the meter has stopped. Skips (77) where
# namespaces, Xvfb or xdotool are not available.
#   e2e.sh M712R M712-SIM RUN.SH DRIVER
set -uo pipefail
. "$(dirname "$0")/../support/e2e_common.sh"
export M712_SIM_DEVICE=meter
e2e_run "$@"
ports=$(awk '$1 == "RX" { print $2 }' "$log" | sort -u | tr '\n' ' ')
requests=$(awk '$1 == "RX" { print $3 }' "$log")
letters=$(for hex in $requests; do printf "\\x${hex:2:2}"; done)
channel=$(for hex in $requests; do [ "${hex:2:2}" = 4c ] && echo "${hex:4:2}"; done)
echo "driver: $rc, requests: $letters, connection: $channel, from local ports: $ports"
[ "$rc" -eq 0 ] && [ "$ports" = "9701 " ] && [[ "$letters" =~ ^ILRD{3,}Q+$ ]] && [ "$channel" = 00 ]

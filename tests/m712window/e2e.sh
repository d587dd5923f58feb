#!/usr/bin/env bash
# The shipping M712, unmodified, against m712-sim in a private network namespace under Xvfb:
# F9 must bring identification, configuration, start and polls from local port 9701, and F10
# the stop command. Skips (77) where namespaces, Xvfb or xdotool are not available.
#   e2e.sh M712 M712-SIM RUN.SH DRIVER
set -uo pipefail
. "$(dirname "$0")/../support/e2e_common.sh"
e2e_run "$@"
ports=$(awk '$1 == "RX" { print $2 }' "$log" | sort -u | tr '\n' ' ')
letters=$(awk '$1 == "RX" { print substr($3, 3, 2) }' "$log" | while read -r hex; do printf "\\x$hex"; done)
echo "driver: $rc, requests: $letters, from local ports: $ports"
[ "$rc" -eq 0 ] && [ "$ports" = "9701 " ] && [[ "$letters" =~ ^ILRD{3,}Q$ ]]

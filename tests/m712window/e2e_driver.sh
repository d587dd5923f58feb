#!/usr/bin/env bash
# Drives the real M712 window from outside: Start (F9), three polls, Stop (F10), each step waiting
# on the simulator's log. Called with the program's process id by run.sh --inside.
set -euo pipefail
. "$(dirname "$0")/../support/e2e_driver.sh"
window=$(e2e_window "$1" '^M712$')
xdotool windowfocus --sync "$window"
xdotool key F9
e2e_wait_rx 44 3 || e2e_fail "no polls"
xdotool key F10
e2e_wait_rx 51 1 || e2e_fail "no stop"

#!/usr/bin/env bash
# Drives the real M712R window from outside: Start (F9) on the cell selected at start, three
# polls, Stop (F10), then the meter's report that it has stopped, each step waiting on the
# simulator's log. Called with the program's process id by run.sh --inside.
set -euo pipefail
. "$(dirname "$0")/../support/e2e_driver.sh"
window=$(e2e_window "$1" '^M712R$')
xdotool windowfocus --sync "$window"
xdotool key F9
e2e_wait_rx 44 3 || e2e_fail "no polls"
xdotool key F10
# A 15-byte status reply whose state byte, after the packet number, is 5: stopped.
e2e_wait_log '^TX [0-9a-f]{2}05[0-9a-f]{26}( |$)' 1 || e2e_fail "the meter never reported its stop"

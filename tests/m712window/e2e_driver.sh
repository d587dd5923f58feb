#!/usr/bin/env bash
# Drives the real M712 window from outside: Start (F9), a few seconds of polls, Stop (F10).
# Called with the program's process id by run.sh --inside.
set -euo pipefail
pid=$1
window=$(timeout 30 xdotool search --sync --pid "$pid" --name '^M712$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key F9
sleep 2
xdotool key F10
sleep 1

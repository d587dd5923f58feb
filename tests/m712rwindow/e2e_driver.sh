#!/usr/bin/env bash
# Drives the real M712R window from outside: Start (F9) on the cell selected at start, a few
# seconds of polls, Stop (F10), and time for the meter to stop. Called with the program's process
# id by run.sh --inside.
set -euo pipefail
pid=$1
window=$(timeout 30 xdotool search --sync --pid "$pid" --name '^M712R$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key F9
sleep 3
xdotool key F10
sleep 2.5

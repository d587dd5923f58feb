#!/usr/bin/env bash
# The shipping M712R, unmodified, against m712-sim playing the meter on a 630 kVA Dyn11 transformer,
# in a private network namespace under Xvfb, driven by the arrow keys, F9/F10 and the side menu:
#   - five settled cells of the low-voltage row and of taps 1 and 2 are exported, and the export
#     matches the transformer's true values; saved, cleared and reloaded, the export is the same;
#   - the meter taken away during a run brings "connection lost" and the export stays byte for byte
#     what it was before that run;
#   - the window closed by the Back key during a run still stops the meter, then ends.
# Prints the figures of the runs. Skips (77) where namespaces, Xvfb, xdotool or xclip are missing.
#   e2e_full.sh M712R M712-SIM RUN.SH
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_figures.sh"
program=$1 sim=$2 runsh=$3
Transformer=630-dyn11
export M712_SIM_DEVICE=meter

# The program's own output too: a sanitizer report while it closes would go unseen otherwise.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT # until e2e_run sets its own; the end of this script removes it then

# run_part PART SIMULATOR-OPTIONS...
logs=()
run_part() {
    export E2E_FULL_PART=$1
    shift
    export M712_SIM_ARGS="--transformer $Transformer --timestamps $*"
    e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh" 2>"$errors"
    cat "$errors" >&2
    logs+=("$log")
    what="driver, part $E2E_FULL_PART" e2e_check [ "$rc" -eq 0 ]
    what="no sanitizer report, part $E2E_FULL_PART" e2e_check ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$errors"
}

# Values in an export's grid (the row titles hold digits too, so the first field is left out).
cell_count() {
    awk 'NR == 1 { fs = index($0, ";") ? ";" : "," }
         NR > 1 { n = split($0, f, fs); for (i = 2; i <= n; i++) if (f[i] ~ /[0-9]/) c++ }
         END { print c + 0 }' "$1"
}

# From the first stop on only stops, asked more than once, until the meter answered "stopped".
stopped_by_close() {
    awk '$1 == "RX" { letter = substr($3, 3, 2); if (letter == "51") stops++; else if (stops) other++ }
         $1 == "TX" { state = substr($2, 3, 2) }
         END { exit !(stops >= 2 && !other && state == "05") }' "$1"
}

# The rows the simulated meter measures in turn: the low-voltage winding twice, tap 1 twice, tap 2
# (also for the run that loses the meter).
run_part measure --rows 0,0,1,1,2,2
docs=$E2E_HOME/Documents
echo "== the export of the measured cells against the transformer's true values"
"$sim" --transformer "$Transformer" --check-export "$docs/measured.csv"
what="measured export matches the transformer" e2e_check [ $? -eq 0 ]
what="five cells measured" e2e_check [ "$(cell_count "$docs/measured.csv")" -eq 5 ]
what="cleared export has no values" e2e_check [ "$(cell_count "$docs/cleared.csv")" -eq 0 ]
what="export after saving, clearing and reloading equals the first" e2e_check cmp "$docs/measured.csv" "$docs/reloaded.csv"
what="export after the lost run equals the one before it" e2e_check cmp "$docs/reloaded.csv" "$docs/after-loss.csv"

# A stop that takes the meter 1.5 s: the closing window must keep asking until it has stopped.
run_part close --stop-delay 1.5
what="closing during a run stopped the meter" e2e_check stopped_by_close "${logs[1]}"

e2e_figures M712R "${logs[@]}"
if [ "$failed" -ne 0 ]; then
    echo "== the exports"
    head -n 20 "$docs"/*.csv
    echo "== simulator logs (ends)"
    tail -n 20 "${logs[@]}"
fi
rm -f "$errors"
exit "$failed"

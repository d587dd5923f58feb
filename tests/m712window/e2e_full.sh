#!/usr/bin/env bash
# The shipping M712, unmodified, through all four tests against m712-sim playing a 630 kVA Dyn11
# transformer, in a private network namespace under Xvfb, driven by keys and the side menu:
#   - the export of the saved and reloaded data matches the transformer's true values and equals
#     the export made before saving;
#   - a run cancelled by F11, and a run during which the instrument is taken away (which brings
#     "connection lost"), leave the results as they were before the run (the export byte for byte
#     the same);
#   - the window closed by the Back key during a run still stops the instrument and ends;
#   - the judgement view, with the transformer's nameplate, judges every measured item as
#     m712-sim --print-truth expects: everything passes; the protocol made from the side menu holds
#     the transformer, the measured and declared ratios of taps 1..3 as the truth gives them, and
#     the overall verdict, which names the taps not measured.
# Prints the figures of the runs. Skips (77) where namespaces, Xvfb, xdotool or xclip are missing.
#   e2e_full.sh M712 M712-SIM RUN.SH
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_figures.sh"
. "$here/../support/e2e_judge.sh"
program=$1 sim=$2 runsh=$3
Transformer=630-dyn11
export M712_SIM_ARGS="--transformer $Transformer --timestamps"

# The program's own output too: a sanitizer report while it closes would go unseen otherwise.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT # until e2e_run sets its own; the end of this script removes it then
run_part() {
    export E2E_FULL_PART=$1
    e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh" 2>"$errors"
    cat "$errors" >&2
    logs+=("$log")
    what="driver, part $1" e2e_check [ "$rc" -eq 0 ]
    what="no sanitizer report, part $1" e2e_check ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$errors"
}

logs=()
e2e_nameplate M712 75
run_part tests
docs=$E2E_HOME/Documents
"$sim" --transformer "$Transformer" --print-truth >"$docs/truth.txt"
e2e_check_judgements "$docs/judgements-tests.txt" "$docs/truth.txt" \
    "ratio "{1,2,3}" "{AB,BC,CA} "group "{1,2,3} no-load-loss no-load-current load-loss impedance
# Taps 4..10 were not measured: no complete pass, and the protocol names what is missing.
E2E_OVERALL_WHEN_SOUND="норма по выполненным испытаниям" \
    e2e_check_protocol "$docs/protocol.pdf" "$docs/truth.txt" E2E-630 E2E-17 \
    "Не проведены: коэффициент трансформации на отв. 4–10."
echo "== the export after saving, clearing and reloading, against the transformer's true values"
"$sim" --transformer "$Transformer" --check-export "$docs/reloaded.csv"
what="reloaded export matches the transformer" e2e_check [ $? -eq 0 ]
what="reloaded export equals the export before saving" e2e_check cmp "$docs/before.csv" "$docs/reloaded.csv"
what="cleared export differs from the full one" e2e_check ! cmp -s "$docs/before.csv" "$docs/cleared.csv"
what="export after the cancelled run equals the one before it" e2e_check cmp "$docs/reloaded.csv" "$docs/cancelled.csv"
what="export after the lost run equals the one before it" e2e_check cmp "$docs/reloaded.csv" "$docs/after-loss.csv"

run_part close
stops_after_polls() { awk '$1 == "RX" { l = substr($3, 3, 2) } END { exit l != "51" }' "$1"; }
what="the last request after closing is the stop command" e2e_check stops_after_polls "${logs[1]}"

e2e_figures M712 "${logs[@]}"
if [ "$failed" -ne 0 ]; then
    echo "== simulator logs"
    tail -n 20 "${logs[@]}"
fi
rm -f "$errors"
exit "$failed"

#!/usr/bin/env bash
# The shipping M712 against m712-sim playing the 630 kVA Dyn11 transformer with a fault, in a
# private network namespace under Xvfb: ratio and group on taps 1..3, then the judgement view. With a
# shorted turn on phase A the pairs AB and CA must fail their ratio and BC pass; wired as Dyn5 the
# group must fail on every tap and every ratio pass: each exactly as m712-sim --print-truth says.
# Skips (77) where namespaces, Xvfb, xdotool or xclip are missing.
#   e2e_judge.sh M712 M712-SIM RUN.SH
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
program=$1 sim=$2 runsh=$3
Transformer=630-dyn11
Measured=("ratio "{1,2,3}" "{AB,BC,CA} "group "{1,2,3})

e2e_nameplate M712 75
docs=$E2E_HOME/Documents
export E2E_FULL_PART=ratio
for fault in "--shorted-turn A:5" "--wrong-group Dyn5"; do
    echo "== $fault"
    export M712_SIM_ARGS="--transformer $Transformer $fault"
    e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh"
    what="driver ($fault)" e2e_check [ "$rc" -eq 0 ]
    # shellcheck disable=SC2086 # the fault's words are separate arguments
    "$sim" --transformer "$Transformer" $fault --print-truth >"$docs/truth.txt"
    grep -q " fail$" "$docs/truth.txt" || { echo "the truth fails nothing: $fault"; failed=1; }
    e2e_check_judgements "$docs/judgements-ratio.txt" "$docs/truth.txt" "${Measured[@]}"
    failing=$(e2e_judgement_lines "$docs/judgements-ratio.txt" | grep -c " fail$")
    what="the fault fails some items ($failing)" e2e_check [ "$failing" -gt 0 ]
    rm -f "$docs/judgements-ratio.txt"
done
exit "$failed"

#!/usr/bin/env bash
# The shipping M712R against m712-sim playing the meter on the 630 kVA Dyn11 transformer, sound or
# with a fault, in a private network namespace under Xvfb, then its judgement view, held against
# m712-sim --print-truth:
#   - windings at 20 °C, the nameplate saying so: the low-voltage pairs balanced, all passing; the
#     protocol made from the side menu with a test set's data file holds both instruments' tests;
#   - phase B's windings 10 % up: the low-voltage pairs' balance fails;
#   - a 150 mOhm contact at tap 3: AB on taps 2..4 fails the trend at tap 3 alone.
# Skips (77) where namespaces, Xvfb, xdotool or xclip are missing.
#   e2e_judge.sh M712R M712-SIM RUN.SH
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
program=$1 sim=$2 runsh=$3
Transformer=630-dyn11
export M712_SIM_DEVICE=meter

# check PART NAMEPLATE-TEMPERATURE "SIMULATOR-OPTIONS" KEY...
check() {
    local part=$1 temperature=$2 options=$3
    shift 3
    echo "== $part, $options"
    e2e_nameplate M712R "$temperature"
    docs=$E2E_HOME/Documents
    export E2E_FULL_PART=$part M712_SIM_ARGS="--transformer $Transformer $options"
    e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh"
    what="driver ($options)" e2e_check [ "$rc" -eq 0 ]
    # shellcheck disable=SC2086 # the options are separate arguments
    "$sim" --transformer "$Transformer" $options --print-truth >"$docs/truth.txt"
    e2e_check_judgements "$docs/judgements-$part.txt" "$docs/truth.txt" "$@"
    rm -f "$docs/judgements-$part.txt"
}

# protocol_holds PDF TEXT...: the protocol's text (pdftotext) holds every TEXT.
protocol_holds() {
    local text word
    text=$(pdftotext -layout "$1" - 2>&1)
    shift
    for word in "$@"; do
        what="protocol holds \"$word\"" e2e_check grep -qF -- "$word" <<<"$text"
    done
}

export E2E_TEST_SET_FILE=$here/../fuzz/corpus/fuzz_m712_datafile/all-tests.d5
check pairs 20 "--winding-temperature 20" "imbalance 0 pairs"
unset E2E_TEST_SET_FILE
grep -q "imbalance 0 pairs pass" "$docs/truth.txt" || { echo "the sound transformer fails"; failed=1; }
echo "== the protocol of both instruments"
protocol_holds "$docs/protocol.pdf" E2E-630 E2E-R17 "Сопротивление обмоток постоянному току" "НН" \
    "Рхх при малом напряжении" "Рхх при номинальном напряжении" "Ркз при номинальном напряжении" \
    "Коэф. трансформации и группа соед. обмоток" "Общая оценка"
check pairs 75 "--imbalance B:10" "imbalance 0 pairs"
grep -q "imbalance 0 pairs fail" "$docs/truth.txt" || { echo "the imbalance fails nothing"; failed=1; }
check taps 75 "--contact-fault 3:150 --rows 2,3,4" "trend 2" "trend 3" "trend 4"
grep -q "trend 3 fail" "$docs/truth.txt" || { echo "the contact fails nothing"; failed=1; }
exit "$failed"

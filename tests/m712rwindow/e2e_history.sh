#!/usr/bin/env bash
# The transformer's history through the shipping M712R against m712-sim in a private network
# namespace under Xvfb: AB on taps 2..4 of the 630 kVA Dyn11 transformer measured and stored in the
# archive three years ago (the program's clock set back), then measured again today with a contact at
# tap 3 gone bad. The judgement view, the protocol and m712-archive compare must flag exactly what
# m712-sim --print-truth says, the protocol with the flagged cell's trend.
# Skips (77) where namespaces, Xvfb, xdotool, xclip or libfaketime are missing.
#   e2e_history.sh M712R M712-SIM RUN.SH M712-ARCHIVE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
. "$here/../support/e2e_history.sh"
program=$1 sim=$2 runsh=$3 tool=$4
Transformer=630-dyn11
YearsAgoDays=1096
Measured=("resistance "{2,3,4}" AB")
export M712_SIM_DEVICE=meter

e2e_nameplate M712R 75
docs=$E2E_HOME/Documents
earlier=$(e2e_earlier_program "$program" "$YearsAgoDays") || { echo "no libfaketime: skipped"; exit 77; }

echo "== three years ago: the transformer sound"
export E2E_FULL_PART=history-store M712_SIM_ARGS="--transformer $Transformer --rows 2,3,4"
e2e_run "$earlier" "$sim" "$runsh" "$here/e2e_full_driver.sh"
what="driver (stored three years ago)" e2e_check [ "$rc" -eq 0 ]

echo "== today: a bad contact at tap 3"
Fault="--contact-fault 3:150 --rows 2,3,4"
export E2E_FULL_PART=history-compare M712_SIM_ARGS="--transformer $Transformer $Fault"
e2e_run "$program" "$sim" "$runsh" "$here/e2e_full_driver.sh"
what="driver (compared today)" e2e_check [ "$rc" -eq 0 ]
# shellcheck disable=SC2086 # the options are separate arguments
"$sim" --transformer "$Transformer" $Fault --print-truth >"$docs/truth.txt"
grep -q "^compare resistance 3 AB flag$" "$docs/truth.txt" || { echo "the contact flags nothing"; failed=1; }

then=$(date -d "-$YearsAgoDays days" +%d.%m.%Y)
view=$docs/judgements-history-compare.txt
what="the view compares with the test of $then" e2e_check grep -q "^Предыдущее испытание от $then" "$view"
e2e_check_comparison "$view" "$docs/truth.txt" "${Measured[@]}"

echo "== m712-archive compare"
archive=$E2E_HOME/.local/share/m712/archive.sqlite
"$tool" --archive "$archive" compare E2E-630 >"$docs/compare.txt"
what="m712-archive compare" e2e_check [ $? -eq 0 ]
e2e_check_comparison "$docs/compare.txt" "$docs/truth.txt" "${Measured[@]}"
tests=$("$tool" --archive "$archive" search E2E-630 | cut -f6)
what="both tests in the archive, once each ($tests)" e2e_check [ "$tests" = 2 ]

echo "== the protocol"
text=$(pdftotext -layout "$docs/protocol.pdf" - 2>&1)
for word in "Сравнение с предыдущими испытаниями" "Предыдущее испытание от $then" "ВН отв. 3, AB" \
    "Тренды величин, вышедших за границу сравнения" "Сопротивление обмоток: ВН отв. 3, AB"; do
    what="protocol holds \"$word\"" e2e_check grep -qF -- "$word" <<<"$text"
done
# Only the flagged cell's trend: taps 2 and 4 did not move.
what="protocol plots no trend of a cell that did not move" e2e_check \
    ! grep -qE "Сопротивление обмоток: ВН отв\. (2|4), AB" <<<"$text"
exit "$failed"

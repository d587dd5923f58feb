#!/usr/bin/env bash
# The transformer's history through the shipping M712 against m712-sim in a private network
# namespace under Xvfb: the ratio on taps 1..3 of the 630 kVA Dyn11 transformer measured and stored
# in the archive three years ago (the program's clock set back), then measured again today with a
# shorted turn on phase A. The judgement view, the protocol and m712-archive compare must flag
# exactly what m712-sim --print-truth says, the protocol with a trend of each flagged ratio.
# Skips (77) where namespaces, Xvfb, xdotool, xclip or libfaketime are missing.
#   e2e_history.sh M712 M712-SIM RUN.SH M712-ARCHIVE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
. "$here/../support/e2e_history.sh"

e2e_nameplate M712 75
e2e_history "$1" "$2" "$3" "$4" "$here/e2e_full_driver.sh" "--transformer 630-dyn11" \
    "--shorted-turn A:5" "Отклонение Кт от паспорта: Отв. 1, AB" "ratio "{1,2,3}" "{AB,BC,CA}
exit "$failed"

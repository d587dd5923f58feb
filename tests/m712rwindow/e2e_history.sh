#!/usr/bin/env bash
# The transformer's history through the shipping M712R against m712-sim in a private network
# namespace under Xvfb: AB on taps 2..4 of the 630 kVA Dyn11 transformer measured and stored in the
# archive three years ago (the program's clock set back), then measured again today with a contact at
# tap 3 gone bad. The judgement view, the protocol and m712-archive compare must flag exactly what
# m712-sim --print-truth says, the protocol with the flagged cell's trend alone.
# Skips (77) where namespaces, Xvfb, xdotool, xclip or libfaketime are missing.
#   e2e_history.sh M712R M712-SIM RUN.SH M712-ARCHIVE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/e2e_common.sh"
. "$here/../support/e2e_judge.sh"
. "$here/../support/e2e_history.sh"
export M712_SIM_DEVICE=meter

e2e_nameplate M712R 75
e2e_history "$1" "$2" "$3" "$4" "$here/e2e_full_driver.sh" "--transformer 630-dyn11 --rows 2,3,4" \
    "--contact-fault 3:150" "Сопротивление обмоток: ВН отв. 3, AB" "resistance "{2,3,4}" AB"
exit "$failed"

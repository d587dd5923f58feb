# Sourced by the end-to-end tests that check the judgement view against the simulator's truth.
#   e2e_nameplate PRODUCT WINDING-TEMPERATURE: the 630 kVA Dyn11 transformer's nameplate file in the
#       private home, noted as the program's last nameplate, so the program starts with it;
#   e2e_check_judgements COPIED TRUTH KEY...: the view's copied text against the truth's "judge"
#       lines: every judged item as the truth says, nothing failed that the truth does not fail, and
#       every KEY ("ratio 1 AB", "group 2", "load-loss", ...) judged (e2e_check_truth);
#   e2e_check_protocol PDF TRUTH TEXT...: the protocol's text (pdftotext) holds every TEXT, the
#       overall verdict the truth implies, and each measured tap's ratios: declared as the truth
#       gives them, measured within 0.5 % of them. Where nothing fails, the verdict is
#       $E2E_OVERALL_WHEN_SOUND ("норма" unless set: a run that leaves tests out says so).

e2e_nameplate() {
    e2e_home
    local plate=$E2E_HOME/630-dyn11.tpj
    cat >"$plate" <<PLATE
{
    "format": "m712-nameplate", "version": 1,
    "serialNumber": "E2E-630", "description": "630-dyn11",
    "ratedPowerKva": 630, "highVoltageV": 10000, "lowVoltageV": 400, "frequencyHz": 50,
    "tapCount": 10, "tap1OffsetPercent": 11.25, "tapStepPercent": 2.5, "vectorGroup": "Dyn11",
    "highMaterial": "copper", "lowMaterial": "copper", "referenceTemperatureC": 75,
    "noLoadLossW": 1050, "noLoadCurrentPercent": 0.6, "loadLossW": 7600, "impedancePercent": 5.5,
    "windingTemperatureC": $2
}
PLATE
    mkdir -p "$XDG_CONFIG_HOME/$1"
    echo "$plate" >"$XDG_CONFIG_HOME/$1/nameplate.txt"
}

# The view's lines ("<test>\t<item (quantity)>\t<measured>\t<declared>\t<deviation>\t<tolerance>\t
# <verdict>\t<note>") as "judge <key> pass|fail"; items not judged give nothing, and a tap's trend is
# one verdict over all its connections, as the truth gives it; the comparison with earlier tests is
# left out.
e2e_judgement_lines() {
    awk -F '\t' '
        NF < 7 || $7 == "не оценено" { next }
        # The comparison with earlier tests of the archive is not the judgement against the plate.
        $1 ~ /^(Заводское|Предыдущее) испытание от / { next }
        {
            verdict = $7 == "норма" ? "pass" : "fail"
            item = $2; sub(/ \(.*$/, "", item); sub(/^Отв\. /, "", item); sub(/,/, "", item)
            if ($1 == "Коэффициент трансформации") key = "ratio " item
            else if ($1 == "Группа соединения") key = "group " item
            else if ($1 == "Холостой ход") key = index($2, "(P0") ? "no-load-loss" : "no-load-current"
            else if ($1 == "Короткое замыкание") key = index($2, "(Pк") ? "load-loss" : "impedance"
            else if ($1 == "Сопротивление обмоток") {
                row = match($2, /отв\. [0-9]+/) ? substr($2, RSTART + 5, RLENGTH - 5) : 0
                key = "imbalance " row (index($2, "AB/") ? " pairs" : " phases")
            } else if ($1 == "Сопротивление ВН по отводам") {
                split(item, parts, " "); tap = parts[1]
                trend[tap] = trend[tap] == "fail" || verdict == "fail" ? "fail" : "pass"
                next
            } else key = "other " $1
            print "judge " key " " verdict
        }
        END { for (tap in trend) print "judge trend " tap " " trend[tap] }' "$1"
}

e2e_check_judgements() {
    local copied=$1
    shift
    echo "== the judgement view against the truth"
    e2e_check_truth judge pass "$(e2e_judgement_lines "$copied")" "$@"
}

# e2e_check_truth WORD SOUND LINES TRUTH KEY...: LINES ("WORD <key> <verdict>") against the truth's
# WORD lines: each as the truth says (what the truth leaves out must be SOUND), and every KEY there.
e2e_check_truth() {
    local word=$1 sound=$2 lines=$3 truth=$4
    shift 4
    printf '%s\n' "$lines" | awk -v word="$word" -v sound="$sound" '
        NR == FNR { if ($1 == word && $NF != "marginal") { v = $NF; $NF = ""; truth[$0] = v }; next }
        NF { v = $NF; $NF = ""
             if ($0 in truth) { ok = truth[$0] == v; print (ok ? "ok " : "WRONG ") $0 v " (truth " truth[$0] ")" }
             else { ok = v == sound; print (ok ? "ok " : "WRONG ") $0 v " (the truth has nothing here)" }
             if (!ok) bad = 1 }
        END { exit bad }' "$truth" -
    what="every $word item as the truth says" e2e_check [ "${PIPESTATUS[1]}" -eq 0 ]
    local key missing=""
    for key in "$@"; do
        # Not through a pipe: grep -q leaving at its match would end the writer with SIGPIPE, which
        # pipefail takes for a miss.
        grep -q "^$word $key [a-z]*\$" <<<"$lines" || missing+=" [$key]"
    done
    [ -z "$missing" ] || echo "missing:$missing"
    what="every measured item in the $word lines" e2e_check [ -z "$missing" ]
}

e2e_check_protocol() {
    local pdf=$1 truth=$2 text
    shift 2
    echo "== the protocol against the truth"
    text=$(pdftotext -layout "$pdf" - 2>&1)
    what="protocol converted to text" e2e_check [ -n "$text" ]
    local word
    for word in "$@"; do
        what="protocol holds \"$word\"" e2e_check grep -qF -- "$word" <<<"$text"
    done
    local overall=${E2E_OVERALL_WHEN_SOUND:-норма}
    grep -q "^judge .* fail\$" "$truth" && overall="не норма"
    what="protocol's overall verdict: $overall" e2e_check grep -q "Общая оценка: $overall\$" <<<"$text"
    # Each "Отв. N, XY (Кт)" row: measured, then declared.
    printf '%s\n' "$text" | awk '
        NR == FNR { if ($1 == "ratio") ratio[$2] = $3; next }
        match($0, /Отв\. [0-9]+, (AB|BC|CA) \(Кт\)/) {
            tap = substr($0, RSTART, RLENGTH); sub(/,.*/, "", tap); gsub(/[^0-9]/, "", tap)
            split(substr($0, RSTART + RLENGTH), f, " ")
            r = ratio[tap]; m = f[1] + 0; d = f[2] + 0; seen++
            ok = r > 0 && (d - r) ^ 2 < 1e-6 && ((m - r) / r) ^ 2 < 0.005 ^ 2
            print (ok ? "ok " : "WRONG ") "protocol ratio, tap " tap ": " m " / " d " (truth " r ")"
            if (!ok) bad = 1 }
        END { exit bad || seen < 9 }' "$truth" -
    what="protocol's ratios as the truth gives them" e2e_check [ "${PIPESTATUS[1]}" -eq 0 ]
}

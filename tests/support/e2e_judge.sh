# Sourced by the end-to-end tests that check the judgement view against the simulator's truth.
#   e2e_nameplate PRODUCT WINDING-TEMPERATURE: the 630 kVA Dyn11 transformer's nameplate file in the
#       private home, noted as the program's last nameplate, so the program starts with it;
#   e2e_check_judgements COPIED TRUTH KEY...: the view's copied text against the truth's "judge"
#       lines: every judged item as the truth says, nothing failed that the truth does not fail, and
#       every KEY ("ratio 1 AB", "group 2", "load-loss", ...) judged.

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
# one verdict over all its connections, as the truth gives it.
e2e_judgement_lines() {
    awk -F '\t' '
        NF < 7 || $7 == "не оценено" { next }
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
    local copied=$1 truth=$2
    shift 2
    local lines
    lines=$(e2e_judgement_lines "$copied")
    echo "== the judgement view against the truth"
    printf '%s\n' "$lines" | awk '
        NR == FNR { if ($1 == "judge" && $NF != "marginal") { v = $NF; $NF = ""; truth[$0] = v }; next }
        { v = $NF; $NF = ""
          if ($0 in truth) { ok = truth[$0] == v; print (ok ? "ok " : "WRONG ") $0 v " (truth " truth[$0] ")" }
          else { ok = v == "pass"; print (ok ? "ok " : "WRONG ") $0 v " (the truth judges nothing here)" }
          if (!ok) bad = 1 }
        END { exit bad }' "$truth" -
    what="every judged item as the truth says" e2e_check [ "${PIPESTATUS[1]}" -eq 0 ]
    local key missing=""
    for key in "$@"; do
        printf '%s\n' "$lines" | grep -q "^judge $key [a-z]*\$" || missing+=" [$key]"
    done
    [ -z "$missing" ] || echo "not judged:$missing"
    what="every measured item judged" e2e_check [ -z "$missing" ]
}

# Sourced, after e2e_judge.sh, by the end-to-end tests of a transformer's history: two tests of one simulated
# transformer years apart, the later one with a fault, compared as the simulator's truth says.
#   e2e_earlier_program PROGRAM DAYS: prints a program that is PROGRAM run DAYS days in the past
#       (libfaketime; the monotonic clock left alone so that timers run as ever); fails where
#       libfaketime is missing;
#   e2e_comparison_lines FILE: the comparison's lines (as the judgement view copies them and
#       m712-archive compare prints them) as "compare <key> flag|same"; items not compared give nothing;
#   e2e_check_comparison FILE TRUTH KEY...: those against the truth's "compare" lines, and every
#       KEY ("resistance 3 AB", "ratio 2 CA", "load-loss") compared.

e2e_earlier_program() {
    local lib
    lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
    [ -n "$lib" ] || return 1
    local wrapper=$E2E_HOME/earlier-$(basename "$1")
    cat >"$wrapper" <<WRAP
#!/bin/sh
export LD_PRELOAD="$lib" FAKETIME="-$2d" FAKETIME_DONT_FAKE_MONOTONIC=1
exec "$1" "\$@"
WRAP
    chmod +x "$wrapper"
    echo "$wrapper"
}

e2e_comparison_lines() {
    awk -F '\t' '
        $1 !~ /^(Заводское|Предыдущее) испытание от / || NF < 9 { next }
        $9 != "норма" && $9 != "не норма" { next }
        {
            verdict = $9 == "норма" ? "same" : "flag"
            item = $3; sub(/,/, "", item)
            if ($2 == "Сопротивление обмоток") {
                split(item, parts, " ")
                key = parts[1] == "НН" ? "resistance 0 " parts[2] : "resistance " parts[3] " " parts[4]
            } else if ($2 == "Коэффициент трансформации") { sub(/^Отв\. /, "", item); key = "ratio " item }
            else if ($2 == "Холостой ход при малом напряжении") key = "low-voltage-loss"
            else if ($2 == "Холостой ход") key = index($4, "P0") ? "no-load-loss" : "no-load-current"
            else if ($2 == "Короткое замыкание") key = index($4, "Pк") ? "load-loss" : "impedance"
            else key = "other " $2
            print "compare " key " " verdict
        }' "$1" | sort -u
}

e2e_check_comparison() {
    local lines=$1
    shift
    echo "== the comparison in $(basename "$lines") against the truth"
    e2e_check_truth compare same "$(e2e_comparison_lines "$lines")" "$@"
}

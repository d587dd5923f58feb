# Sourced, after e2e_judge.sh, by the end-to-end tests of a transformer's history: two tests of one simulated
# transformer years apart, the later one with a fault, compared as the simulator's truth says.
#   e2e_earlier_program PROGRAM DAYS: prints a program that is PROGRAM run DAYS days in the past
#       (libfaketime; the monotonic clock and the files' times left alone, so that timers run and
#       caches and lock files age as ever); fails where libfaketime is missing;
#   e2e_comparison_lines FILE: the comparison's lines (as the judgement view copies them and
#       m712-archive compare prints them) as "compare <key> flag|same"; items not compared give nothing;
#   e2e_check_comparison FILE TRUTH KEY...: those against the truth's "compare" lines, and every
#       KEY ("resistance 3 AB", "ratio 2 CA", "load-loss") compared;
#   e2e_history PROGRAM SIM RUN.SH M712-ARCHIVE DRIVER "SIM-OPTIONS" "FAULT" TREND KEY...: the whole
#       story. The program tests the transformer (SIM-OPTIONS) three years ago (the driver's part
#       history-store), then today with FAULT switched on (history-compare); the judgement view's
#       comparison, m712-archive compare and the protocol flag as the truth says, the protocol with
#       the trend titled TREND (and with no trend of an item that did not move); both tests stored
#       once. KEY...: the items measured.

e2e_earlier_program() {
    local lib
    lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
    [ -n "$lib" ] || return 1
    # A sanitizer build's runtime must come first among the preloaded libraries.
    local asan
    asan=$(ldd "$1" 2>/dev/null | awk '/libasan/ { print $3 }')
    local wrapper=$E2E_HOME/earlier-$(basename "$1")
    cat >"$wrapper" <<WRAP
#!/bin/sh
export LD_PRELOAD="${asan:+$asan }$lib" FAKETIME="-$2d" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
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

e2e_history() {
    local program=$1 sim=$2 runsh=$3 tool=$4 driver=$5 options=$6 fault=$7 trend=$8
    shift 8
    local days=1096 earlier
    docs=$E2E_HOME/Documents
    earlier=$(e2e_earlier_program "$program" "$days") || { echo "no libfaketime: skipped"; exit 77; }

    echo "== three years ago: the transformer sound"
    export E2E_FULL_PART=history-store M712_SIM_ARGS="$options"
    e2e_run "$earlier" "$sim" "$runsh" "$driver"
    what="driver (stored three years ago)" e2e_check [ "$rc" -eq 0 ]

    echo "== today: $fault"
    export E2E_FULL_PART=history-compare M712_SIM_ARGS="$options $fault"
    e2e_run "$program" "$sim" "$runsh" "$driver"
    what="driver (compared today)" e2e_check [ "$rc" -eq 0 ]
    # shellcheck disable=SC2086 # the options are separate arguments
    "$sim" $options $fault --print-truth >"$docs/truth.txt"
    what="the fault flags something" e2e_check grep -q "^compare .* flag$" "$docs/truth.txt"

    local then view=$docs/judgements-history-compare.txt
    then=$(date -d "-$days days" +%d.%m.%Y)
    what="the view compares with the test of $then" e2e_check grep -q "^Предыдущее испытание от $then" "$view"
    e2e_check_comparison "$view" "$docs/truth.txt" "$@"

    echo "== m712-archive compare"
    local archive=$E2E_HOME/.local/share/m712/archive.sqlite tests
    "$tool" --archive "$archive" compare E2E-630 >"$docs/compare.txt"
    what="m712-archive compare" e2e_check [ $? -eq 0 ]
    e2e_check_comparison "$docs/compare.txt" "$docs/truth.txt" "$@"
    tests=$("$tool" --archive "$archive" search E2E-630 | cut -f6)
    what="both tests in the archive, once each ($tests)" e2e_check [ "$tests" = 2 ]

    echo "== the protocol"
    local text word flagged
    text=$(pdftotext -layout "$docs/protocol.pdf" - 2>&1)
    for word in "Сравнение с предыдущими испытаниями" "Предыдущее испытание от $then" \
        "Тренды величин, вышедших за границу сравнения" "$trend"; do
        what="protocol holds \"$word\"" e2e_check grep -qF -- "$word" <<<"$text"
    done
    # As many trends as items flagged (none is flagged twice: no factory test is marked); two
    # plots side by side share a line of text.
    flagged=$(e2e_comparison_lines "$view" | grep -c " flag$")
    local plotted
    plotted=$(sed -n '/Тренды величин/,/Графики/p' <<<"$text" |
        grep -oE "(Сопротивление обмоток|Отклонение Кт от паспорта|Холостой ход|Короткое замыкание): " | wc -l)
    what="one trend per flagged item ($plotted plotted, $flagged flagged)" e2e_check [ "$plotted" -eq "$flagged" ]
}

#!/usr/bin/env bash
# Drives the real M712 window through whole tests against the simulated 630 kVA transformer.
# Called by run.sh --inside with the program's process id; E2E_FULL_PART picks the part:
#   tests  every test in turn (three windings at low voltage, no-load and short-circuit at
#          nominal voltage, ratio and group on taps 1..3), save, clear, reload, export, then a
#          run cancelled by F11 and one in which the instrument is taken away;
#   ratio  ratio and group on taps 1..3 alone;
#   close  the window closed by the Back key during a run;
#   history-store    ratio and group on taps 1..3 stored in the archive from the side menu;
#   history-compare  the same again, the judgement view's text with its comparison with the earlier
#          test, the protocol (which stores them) and the side menu's store finding them there.
# After "tests" and "ratio" the judgement view's text goes to $E2E_HOME/Documents/judgements-<part>.txt;
# "tests" also makes the protocol, $E2E_HOME/Documents/protocol.pdf.
# Exports go to $E2E_HOME/Documents; the test script checks them.
set -uo pipefail
. "$(dirname "$0")/../support/e2e_driver.sh"

pid=$1
docs=$E2E_HOME/Documents

# Where the window's controls sit (client coordinates of the 400 x 600 window).
ModeBoxXY=(200 64)
WindingBoxXY=(200 176)
TapBoxXY=(200 100)
Edit1XY=(166 105)
Edit2XY=(366 105)
JudgementEntry=6 # "Оценка" in the side menu
ProtocolEntry=7  # "Протокол испытаний"
ArchiveStoreEntry=8 # "Сохранить в архив"
LevelSteps=10   # F8 ten times: 20 % of the source, enough for clean readings in modes 0 and 3

focus_window() { xdotool windowfocus --sync "$window" 2>/dev/null || true; }

# The program's windows that are mapped: the main window, and a drop-down list while it is open.
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -c . ; }

describe_windows() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid"); do
        echo "$w \"$(xdotool getwindowname "$w")\" $(xdotool getwindowgeometry "$w" | tr -s '\n ' ' ')"
    done
}

# choose X Y INDEX: picks an entry of the drop-down list at that point. A list only opens while the
# window is idle, so the click is repeated until the list shows.
choose() {
    local alone=1 until=$(($(date +%s) + 30))
    # A closed file dialog's completion list may linger a moment.
    until [ "$(visible_windows)" -le "$alone" ]; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "a window other than the main one stays open: $(describe_windows)"
        sleep 0.1
    done
    focus_window
    e2e_click "$window" "$1" "$2"
    local tries=0
    until [ "$(visible_windows)" -gt "$alone" ]; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "the list at $1,$2 never opened"
        sleep 0.1
        tries=$((tries + 1))
        if [ $((tries % 20)) -eq 0 ]; then
            focus_window
            e2e_click "$window" "$1" "$2"
        fi
    done
    if [ "$3" = keep ]; then
        xdotool key Escape
    else
        xdotool key Home
        local i
        for ((i = 0; i < $3; i++)); do xdotool key Down; done
        xdotool key Return
    fi
    until [ "$(visible_windows)" -le "$alone" ]; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "the list at $1,$2 never closed"
        sleep 0.1
    done
}

# The run has ended and the window is idle again: only then do its lists open.
wait_idle() { choose "${ModeBoxXY[@]}" keep; }

# start_run: F9, then the start command and two polls: the window has taken the run's start
# (it does so before the first poll) and its level keys work.
start_run() {
    local starts polls
    starts=$(e2e_count_rx 52)
    polls=$(e2e_count_rx 44)
    focus_window
    e2e_key F9
    e2e_wait_rx 52 $((starts + 1)) || e2e_fail "no start after F9"
    e2e_wait_rx 44 $((polls + 2)) || e2e_fail "no polls after the start"
}

# The configuration of the last run: test code, scheme, winding, source, as hex pairs.
last_config() { awk '$1 == "RX" && substr($3, 3, 2) == "4c" { c = substr($3, 5, 8) } END { print c }' "$M712_SIM_LOG"; }

# stop_run [KEY]: F10 keeps the run's results, F11 gives the old ones back; both stop the instrument.
stop_run() {
    local stops key=${1:-F10}
    stops=$(e2e_count_rx 51)
    focus_window
    e2e_key "$key"
    e2e_wait_rx 51 $((stops + 1)) || e2e_fail "no stop command after $key"
}

# Raises the source level and waits until the instrument has reached it and a few more polls
# have come, so that the window has taken settled readings.
raise_level() {
    focus_window
    local i
    for ((i = 0; i < LevelSteps; i++)); do xdotool key F8; done
    local until=$(($(date +%s) + 60))
    # The target in the last poll request and the level in the last poll reply (same hex layout).
    until awk '$1 == "RX" && substr($3, 3, 2) == "44" { target = substr($3, 5, 4) }
               $1 == "TX" && length($2) > 16 { level = substr($2, 5, 4) }
               END { exit !(target != "0000" && target != "ffff" && level == target) }' "$M712_SIM_LOG"; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "the source never reached its level"
        sleep 0.1
    done
    e2e_wait_rx 44 $(($(e2e_count_rx 44) + 4)) || e2e_fail "no polls after the level was reached"
}

# One run in the mode shown: start, level (modes 0 and 3), settled readings, stop.
measure() {
    local regulated=$1 expected=$2
    start_run
    local config
    config=$(last_config)
    [[ "$config" == $expected ]] || e2e_fail "configured $config, expected $expected"
    if [ "$regulated" = yes ]; then
        raise_level
    else
        e2e_wait_rx 44 $(($(e2e_count_rx 44) + 6)) || e2e_fail "no polls"
    fi
    stop_run
}

# A ratio run on half the usual level, long enough for the window to show its readings.
run_a_while() {
    start_run
    focus_window
    xdotool key F8 F8 F8 F8 F8
    e2e_wait_rx 44 $(($(e2e_count_rx 44) + 6)) || e2e_fail "no polls"
}

type_into() {
    focus_window
    e2e_click "$window" "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 20 "$3"
}

# menu ENTRY: once the window is idle, opens the side menu and clicks an entry (0 open, 1 save,
# 2 export, 3 clear mode, 4 clear all).
menu() {
    wait_idle
    e2e_menu "$window" "$1"
}

# file_dialog TITLE PATH: the file dialog of that title, answered with PATH.
file_dialog() { e2e_file_dialog "$window" "$1" "$2"; }

export_to() {
    menu 2
    file_dialog "Файл для экспорта" "$1"
    e2e_wait_file "$1"
}

tests_part() {
    # Low voltage from the internal source, each winding in turn (test code 1, scheme 0, the
    # winding, source 0).
    local winding
    for winding in 0 1 2; do
        choose "${WindingBoxXY[@]}" "$winding"
        measure yes "01000${winding}00"
    done
    # Nominal voltage: no-load with ratios of 1 (empty boxes), short-circuit with 100 and 8.
    choose "${ModeBoxXY[@]}" 1
    measure no "02*"
    choose "${ModeBoxXY[@]}" 2
    type_into "${Edit1XY[@]}" 100
    type_into "${Edit2XY[@]}" 8
    measure no "02*"
    ratio_taps
    judgements
    protocol_to "$docs/protocol.pdf"

    local box
    menu 1
    file_dialog "Сохранить файл данных" "$docs/all.d5"
    [ -s "$docs/all.d5" ] || e2e_fail "no data file"
    export_to "$docs/before.csv"
    menu 4
    box=$(e2e_expect_message "Подтверждение" "Очистить все данные?") || exit 1
    e2e_answer_yes "$box"
    export_to "$docs/cleared.csv"
    menu 0
    file_dialog "Открыть файл данных" "$docs/all.d5"
    export_to "$docs/reloaded.csv"

    # Tap 2 measured again (the simulator is on tap 4 by now) and cancelled: tap 2 as it was.
    choose "${TapBoxXY[@]}" 1
    run_a_while
    stop_run F11
    export_to "$docs/cancelled.csv"

    # The instrument goes away while tap 1 is being measured again: the error, the warning that it
    # may still be on, and tap 1 as it was.
    choose "${TapBoxXY[@]}" 0
    run_a_while
    kill "$M712_SIM_PID"
    e2e_instrument_gone
    export_to "$docs/after-loss.csv"
    e2e_note_memory "$pid"
}

# Ratio and group: the simulator's taps 1, 2, 3 in turn.
ratio_taps() {
    choose "${ModeBoxXY[@]}" 3
    local tap
    for tap in 0 1 2; do
        choose "${TapBoxXY[@]}" "$tap"
        measure yes "03*"
    done
}

# The judgement view's text, for the test script to hold against the truth.
judgements() {
    wait_idle
    e2e_copy_judgements "$window" "$JudgementEntry" "$docs/judgements-$E2E_FULL_PART.txt"
}

# protocol_to PATH: the side menu's "Протокол испытаний": its form with a protocol number, then
# the file dialog answered with PATH.
protocol_to() {
    wait_idle
    e2e_menu "$window" "$ProtocolEntry"
    e2e_answer_dialog "Протокол испытаний" "E2E-17" # the form, its number field first
    e2e_file_dialog "$window" "Протокол испытаний" "$1"
    e2e_wait_file "$1"
}

# The ratio test alone on taps 1..3 and its judgements (a transformer with a fault).
ratio_part() {
    ratio_taps
    judgements
}

store_in_archive() { e2e_store_in_archive "$window" "$ArchiveStoreEntry" "$1"; }

# The ratio on taps 1..3 stored in the archive from the side menu.
history_store_part() {
    ratio_taps
    wait_idle
    store_in_archive "Результаты сохранены в архив."
}

# The same again, then the judgement view's text with its comparison with the earlier test, the
# protocol (which stores them) and the side menu's store finding them there already.
history_compare_part() {
    ratio_taps
    judgements
    protocol_to "$docs/protocol.pdf"
    store_in_archive "Эти результаты уже есть в архиве."
}

# The Back key during a run asks whether to quit; Yes must still stop the instrument and end the program.
close_part() {
    start_run
    e2e_wait_rx 44 $(($(e2e_count_rx 44) + 2)) || e2e_fail "no polls"
    local stops
    stops=$(e2e_count_rx 51)
    e2e_note_memory "$pid"
    focus_window
    xdotool key XF86Back
    local box
    box=$(e2e_expect_message "Подтверждение" "Выйти из программы?") || exit 1
    e2e_answer_yes "$box"
    e2e_wait_rx 51 $((stops + 1)) || e2e_fail "no stop command after closing"
    local until=$(($(date +%s) + 60))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "the program did not end"
        sleep 0.1
    done
}

window=$(e2e_window "$pid" '^M712$') || e2e_fail "no window"
[ -n "$window" ] || e2e_fail "no window"
case "${E2E_FULL_PART:-}" in
tests) tests_part ;;
ratio) ratio_part ;;
close) close_part ;;
history-store) history_store_part ;;
history-compare) history_compare_part ;;
*) e2e_fail "unknown part '${E2E_FULL_PART:-}'" ;;
esac

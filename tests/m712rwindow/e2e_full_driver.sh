#!/usr/bin/env bash
# Drives the real M712R window through whole measurements against the simulated 630 kVA Dyn11
# transformer. Called by run.sh --inside with the program's process id; E2E_FULL_PART picks the part:
#   measure  five cells picked with the arrow keys (low-voltage AB and AN, tap 1 AB and CA, tap 2
#            BC), each measured until its reading has settled; then save, clear, reload and export
#            through the side menu, and a sixth run during which the meter goes away;
#   pairs    AB, BC and CA of the low-voltage winding, then the judgement view's text; with
#            E2E_TEST_SET_FILE, the protocol of the grid and that test set's data file;
#   taps     AB on taps 2, 3 and 4, then the judgement view's text;
#   close    the window closed by the Back key during a run;
#   history-store    AB on taps 2, 3 and 4 stored in the archive from the side menu;
#   history-compare  the same cells again, then the judgement view's text with its comparison with
#            the earlier test, the protocol (which stores them) and the side menu's store finding
#            them there already;
#   shared-store     as history-store, then synchronised with the server from the archive view;
#   shared-compare   the same cells again, stored and synchronised (which brings the other laptop's
#            test of the transformer), then the judgement view's text.
# Files go to $E2E_HOME/Documents; the test script checks them.
set -uo pipefail
. "$(dirname "$0")/../support/e2e_driver.sh"

pid=$1
docs=$E2E_HOME/Documents

JudgementEntry=5 # "Оценка" in the side menu
ProtocolEntry=6  # "Протокол испытаний"
ArchiveStoreEntry=7 # "Сохранить в архив"
ArchiveViewEntry=8  # "Архив"
LocalPortHex=25FD # 9701, the program's own port while a run has it open

focus_window() { xdotool windowfocus --sync "$window" 2>/dev/null || true; }

# Status replies (15 bytes) of the current run, as "<state> <resistance>", the float decoded from
# its four little-endian bytes; the run starts at the last start request.
run_readings() {
    awk 'function hex(s,   i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
         function f32(h,   u, e, m) {
             u = hex(substr(h, 7, 2) substr(h, 5, 2) substr(h, 3, 2) substr(h, 1, 2))
             e = int(u / 8388608) % 256; m = u % 8388608
             if (e == 0) return 0
             return (u >= 2147483648 ? -1 : 1) * (1 + m / 8388608) * 2 ^ (e - 127)
         }
         $1 == "RX" && substr($3, 3, 2) == "52" { n = 0 }
         $1 == "TX" && length($2) == 30 { n++; line[n] = substr($2, 3, 2) " " f32(substr($2, 23, 8)) }
         END { for (i = 1; i <= n; i++) print line[i] }' "$M712_SIM_LOG"
}

# Settled: at least six measuring replies, and the last moved less than 0.1 % from the one four
# polls earlier (the meter's own noise is 0.02 %).
settled() {
    run_readings | awk '$1 == "03" { n++; v[n] = $2 }
        END { if (n < 6) exit 1; d = v[n] - v[n - 4]; if (d < 0) d = -d; exit !(d <= 0.001 * v[n]) }'
}

meter_stopped() { [ "$(run_readings | tail -n 1 | cut -d' ' -f1)" = 05 ]; }

# The run has let go of its local port; the window turns idle right after.
port_free() { ! awk -v p=":$LocalPortHex" 'index($2, p) { found = 1 } END { exit !found }' /proc/net/udp; }

# A run is over and the window is idle again (keys pick cells, the menu opens). The window hears of
# the end just after the port is released: the grace covers that hand-over on a loaded machine.
wait_idle() {
    e2e_wait_until 60 "the run's local port released" port_free
    sleep 0.5
}

# F9 and the start request it brings.
start_run() {
    local starts
    starts=$(e2e_count_rx 52)
    focus_window
    e2e_key F9
    e2e_wait_rx 52 $((starts + 1)) || e2e_fail "no start after F9"
}

# more_polls N: waits for N more polls from now.
more_polls() { e2e_wait_rx 44 $(($(e2e_count_rx 44) + $1)) || e2e_fail "no polls"; }

# measure_cell KEYS... : moves the selection with the arrow keys, measures until settled, stops
# and waits for the meter's stop. The connection (column) the program configures must match
# $expect_channel.
measure_cell() {
    focus_window
    [ $# -eq 0 ] || xdotool key "$@"
    local configs
    configs=$(e2e_count_rx 4c)
    start_run
    local channel
    channel=$(awk '$1 == "RX" && substr($3, 3, 2) == "4c" { c = substr($3, 5, 2) } END { print c }' "$M712_SIM_LOG")
    [ "$(e2e_count_rx 4c)" -eq $((configs + 1)) ] && [ "$channel" = "$expect_channel" ] ||
        e2e_fail "configured connection $channel, expected $expect_channel"
    e2e_wait_until 60 "a settled reading" settled
    # The window has shown the reply the simulator logged: one more poll makes sure of it.
    more_polls 1
    local stops
    stops=$(e2e_count_rx 51)
    e2e_key F10
    e2e_wait_rx 51 $((stops + 1)) || e2e_fail "no stop command after F10"
    e2e_wait_until 60 "the meter's stop" meter_stopped
    wait_idle
}

# file_dialog ENTRY TITLE PATH: the side menu's entry (0 open, 1 save, 2 export, 3 clear) and the
# file dialog it brings.
file_dialog() {
    e2e_menu "$window" "$1"
    e2e_file_dialog "$window" "$2" "$3"
}

export_to() {
    file_dialog 2 "Файл для экспорта" "$1"
    e2e_wait_file "$1"
}

measure_part() {
    local box
    expect_channel=00 measure_cell              # НН AB, selected at start
    expect_channel=03 measure_cell Right Right Right # НН AN
    expect_channel=00 measure_cell Down Left Left Left # ВН отв. 1 AB
    expect_channel=02 measure_cell Right Right  # ВН отв. 1 CA
    expect_channel=01 measure_cell Down Left    # ВН отв. 2 BC

    export_to "$docs/measured.csv"
    file_dialog 1 "Сохранить файл данных" "$docs/measured.r5"
    e2e_wait_file "$docs/measured.r5"
    e2e_menu "$window" 3
    box=$(e2e_expect_message "Подтверждение" "Очистить все данные?") || exit 1
    e2e_answer_yes "$box"
    export_to "$docs/cleared.csv"
    file_dialog 0 "Открыть файл данных" "$docs/measured.r5"
    export_to "$docs/reloaded.csv"

    # The meter goes away while the last cell is measured again: the error, the warning that it may
    # still be on, and the cell as it was.
    start_run
    more_polls 6
    kill "$M712_SIM_PID"
    e2e_instrument_gone
    wait_idle
    export_to "$docs/after-loss.csv"
    e2e_note_memory "$pid"
}

# The judgement view's text, for the test script to hold against the truth.
judgements() { e2e_copy_judgements "$window" "$JudgementEntry" "$docs/judgements-$E2E_FULL_PART.txt"; }

# protocol_with D5 PDF: the side menu's protocol, its form given a number and the test set's data
# file (its box is reached from the number backwards, past Cancel, OK and "..."; none when D5 is
# empty), written to PDF.
protocol_with() {
    local form
    e2e_menu "$window" "$ProtocolEntry"
    form=$(e2e_dialog "^Протокол испытаний\$" 30)
    [ -n "$form" ] || e2e_fail "no protocol form"
    xdotool windowfocus --sync "$form"
    xdotool key ctrl+a
    xdotool type --delay 10 "E2E-R17"
    if [ -n "$1" ]; then
        xdotool key shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
        xdotool type --delay 10 "$1"
    fi
    xdotool key Return
    e2e_gone "$form" 30 || e2e_fail "the protocol form stayed open"
    e2e_file_dialog "$window" "Протокол испытаний" "$2"
    e2e_wait_file "$2"
}

# The three pairs of the low-voltage winding, then the judgements (a row's balance).
pairs_part() {
    expect_channel=00 measure_cell
    expect_channel=01 measure_cell Right
    expect_channel=02 measure_cell Right
    judgements
    [ -z "${E2E_TEST_SET_FILE:-}" ] || protocol_with "$E2E_TEST_SET_FILE" "$docs/protocol.pdf"
}

# AB on taps 2, 3 and 4 (the simulator told so by --rows 2,3,4).
measure_taps() {
    expect_channel=00 measure_cell Down Down
    expect_channel=00 measure_cell Down
    expect_channel=00 measure_cell Down
}

# Then the judgements (the taps' trend).
taps_part() {
    measure_taps
    judgements
}

store_in_archive() { e2e_store_in_archive "$window" "$ArchiveStoreEntry" "$1"; }

history_store_part() {
    measure_taps
    store_in_archive "Результаты сохранены в архив."
}

history_compare_part() {
    measure_taps
    judgements
    protocol_with "" "$docs/protocol.pdf"
    store_in_archive "Эти результаты уже есть в архиве."
}

shared_store_part() {
    history_store_part
    e2e_sync_archive "$window" "$ArchiveViewEntry" "M712R" "отправлено испытаний: 1; получено: 0"
}

shared_compare_part() {
    measure_taps
    store_in_archive "Результаты сохранены в архив."
    e2e_sync_archive "$window" "$ArchiveViewEntry" "M712R" "отправлено испытаний: 1; получено: 1"
    judgements
}

# The program has ended; a zombie counts as ended (run.sh reaps it only after the driver).
ended() { [ ! -e "/proc/$pid" ] || [ "$(awk '$1 == "State:" { print $2 }' "/proc/$pid/status" 2>/dev/null)" = Z ]; }

# The Back key during a run asks whether to quit; Yes must still stop the meter and end the program.
close_part() {
    start_run
    more_polls 6
    e2e_note_memory "$pid"
    focus_window
    xdotool key XF86Back
    local box
    box=$(e2e_expect_message "Подтверждение" "Выйти из приложения?") || exit 1
    e2e_answer_yes "$box"
    e2e_wait_until 60 "the program's end" ended
}

window=$(e2e_window "$pid" '^M712R$')
[ -n "$window" ] || e2e_fail "no window"
case "${E2E_FULL_PART:-}" in
measure) measure_part ;;
pairs) pairs_part ;;
taps) taps_part ;;
close) close_part ;;
history-store) history_store_part ;;
history-compare) history_compare_part ;;
shared-store) shared_store_part ;;
shared-compare) shared_compare_part ;;
*) e2e_fail "unknown part '${E2E_FULL_PART:-}'" ;;
esac

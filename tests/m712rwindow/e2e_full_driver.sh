#!/usr/bin/env bash
# Drives the real M712R window through whole measurements against the simulated 630 kVA Dyn11
# transformer. Called by run.sh --inside with the program's process id; E2E_FULL_PART picks the part:
#   measure  five cells picked with the arrow keys (low-voltage AB and AN, tap 1 AB and CA, tap 2
#            BC), each measured until its reading has settled; then save, clear, reload and export
#            through the side menu, and a sixth run during which the meter goes away;
#   close    the window closed by the Back key during a run.
# Files go to $E2E_HOME/Documents; the test script checks them.
set -uo pipefail
. "$(dirname "$0")/../support/e2e_driver.sh"

pid=$1
docs=$E2E_HOME/Documents

# Client coordinates in the 600 x 400 window: the drawer button, and the side menu's entries
# (48 high from below the 48-pixel title bar: open, save, export, clear).
MenuButtonXY=(24 24)
MenuEntryX=96
MenuEntryTop=48
LocalPortHex=25FD # 9701, the program's own port while a run has it open

fail() {
    echo "driver: $*" >&2
    echo "driver: windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
    exit 1
}

focus_window() { xdotool windowfocus --sync "$window" 2>/dev/null || true; }

# Requests of one command letter (hex: 49 I, 4c L, 52 R, 51 Q, 44 D) the simulator has received.
count_rx() { awk -v l="$1" '$1 == "RX" && substr($3, 3, 2) == l { n++ } END { print n + 0 }' "$M712_SIM_LOG"; }

# wait_rx LETTER-HEX COUNT [SECONDS]
wait_rx() { e2e_wait_log "^RX [0-9]+ ..$1" "$2" "${3:-30}"; }

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
    local until=$(($(date +%s) + $1)) what=$2
    shift 2
    until "$@"; do
        [ "$(date +%s)" -lt "$until" ] || fail "waited in vain: $what"
        sleep 0.05
    done
}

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
    wait_until 60 "the run's local port released" port_free
    sleep 0.5
}

# F9 and the start request it brings.
start_run() {
    local starts
    starts=$(count_rx 52)
    focus_window
    e2e_key F9
    wait_rx 52 $((starts + 1)) || fail "no start after F9"
}

# more_polls N: waits for N more polls from now.
more_polls() { wait_rx 44 $(($(count_rx 44) + $1)) || fail "no polls"; }

# measure_cell KEYS... : moves the selection with the arrow keys, measures until settled, stops
# and waits for the meter's stop. The connection (column) the program configures must match
# $expect_channel.
measure_cell() {
    focus_window
    [ $# -eq 0 ] || xdotool key "$@"
    local configs
    configs=$(count_rx 4c)
    start_run
    local channel
    channel=$(awk '$1 == "RX" && substr($3, 3, 2) == "4c" { c = substr($3, 5, 2) } END { print c }' "$M712_SIM_LOG")
    [ "$(count_rx 4c)" -eq $((configs + 1)) ] && [ "$channel" = "$expect_channel" ] ||
        fail "configured connection $channel, expected $expect_channel"
    wait_until 60 "a settled reading" settled
    # The window has shown the reply the simulator logged: one more poll makes sure of it.
    more_polls 1
    local stops
    stops=$(count_rx 51)
    e2e_key F10
    wait_rx 51 $((stops + 1)) || fail "no stop command after F10"
    wait_until 60 "the meter's stop" meter_stopped
    wait_idle
}

# Windows of the program other than the main window and $1: the file name's completion list.
popups() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx -e "$window" -e "${1:-none}"; }
no_popup() { ! popups "$1" >/dev/null; }

# close_popup [DIALOG]: a completion list that shows within a second is closed by Escape, which it
# takes while open. Qt's file dialog may leave the list behind once it has gone; the next click
# would only close the list.
close_popup() {
    local until=$(($(date +%s%N) / 1000000 + 1000))
    while [ $(($(date +%s%N) / 1000000)) -lt "$until" ]; do
        if popups "${1:-}" >/dev/null; then
            xdotool key Escape
            wait_until 10 "the completion list closed" no_popup "${1:-}"
            return
        fi
        sleep 0.1
    done
}

# menu ENTRY: opens the side menu and clicks an entry (0 open, 1 save, 2 export, 3 clear).
menu() {
    focus_window
    e2e_click "$window" "${MenuButtonXY[@]}"
    e2e_click "$window" "$MenuEntryX" $((MenuEntryTop + 48 * $1 + 24))
}

# file_dialog ENTRY TITLE PATH: opens the dialog from the side menu, types the full path into the
# file-name field and accepts it.
file_dialog() {
    menu "$1"
    local dialog
    dialog=$(e2e_dialog "^$2\$" 30)
    [ -n "$dialog" ] || fail "no dialog \"$2\""
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 10 "$3"
    close_popup "$dialog"
    xdotool key Return
    e2e_gone "$dialog" 30 || fail "dialog \"$2\" stayed open"
    close_popup
}

# message_has WINDOW TEXT: the message box shows TEXT. Qt copies a message box with Ctrl+C only on
# Windows; here its text is selectable, so a triple click selects the line under the pointer into
# the primary selection. The click walks down the text area, above the buttons.
message_has() {
    local y height shown=
    height=$(xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "HEIGHT" { print $2 }')
    for ((y = 12; y <= height - 48; y += 6)); do
        xdotool mousemove --window "$1" 100 "$y" click --repeat 3 --delay 60 1
        local tries
        for tries in 1 2 3 4 5; do
            shown=$(xclip -o -selection primary 2>/dev/null) && grep -qF "$2" <<<"$shown" && return 0
            sleep 0.1
        done
    done
    echo "driver: the message shows: ${shown:-nothing readable}" >&2
    return 1
}

# expect_message TITLE TEXT: a message box of that title showing that text; prints its window.
expect_message() {
    local dialog
    dialog=$(e2e_dialog "^$1\$" 60)
    [ -n "$dialog" ] || fail "no message \"$1\""
    message_has "$dialog" "$2" || fail "message \"$1\" without \"$2\""
    echo "$dialog"
}

# answer_yes WINDOW: No is the default button, so Tab moves to Yes and Space presses it.
answer_yes() {
    xdotool windowfocus --sync "$1" key Tab space
    e2e_gone "$1" 30 || fail "the question stayed open"
}

wait_file() { wait_until 30 "a file $1" test -s "$1"; }

export_to() {
    file_dialog 2 "Файл для экспорта" "$1"
    wait_file "$1"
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
    wait_file "$docs/measured.r5"
    menu 3
    box=$(expect_message "Подтверждение" "Очистить все данные?") || exit 1
    answer_yes "$box"
    export_to "$docs/cleared.csv"
    file_dialog 0 "Открыть файл данных" "$docs/measured.r5"
    export_to "$docs/reloaded.csv"

    # The meter goes away while the last cell is measured again: the error, and the cell as it was.
    start_run
    more_polls 6
    kill "$M712_SIM_PID"
    box=$(expect_message "Ошибка" "Подключение к прибору потеряно") || exit 1
    xdotool windowfocus --sync "$box" key Return
    e2e_gone "$box" 30 || fail "the error stayed open"
    wait_idle
    export_to "$docs/after-loss.csv"
    e2e_note_memory "$pid"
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
    box=$(expect_message "Подтверждение" "Выйти из приложения?") || exit 1
    answer_yes "$box"
    wait_until 60 "the program's end" ended
}

window=$(e2e_window "$pid" '^M712R$')
[ -n "$window" ] || fail "no window"
case "${E2E_FULL_PART:-}" in
measure) measure_part ;;
close) close_part ;;
*) fail "unknown part '${E2E_FULL_PART:-}'" ;;
esac

# Sourced by the end-to-end drivers, which run inside the namespace under Xvfb with the program's
# process id; the simulator's process id and log are in M712_SIM_PID and M712_SIM_LOG.

# Milliseconds since the Unix epoch, the clock of the simulator's --timestamps.
e2e_now_ms() { date +%s%3N; }

# e2e_window PID TITLE-REGEX: the program's top-level window, once it is mapped.
e2e_window() {
    timeout 30 xdotool search --sync --onlyvisible --pid "$1" --name "$2" | head -n 1
}

# e2e_dialog TITLE-REGEX [SECONDS]: a visible window of that title (a dialog), waited for.
e2e_dialog() {
    local until=$(($(date +%s) + ${2:-10})) found
    while :; do
        # A window that closes while xdotool looks at it ends the search with BadWindow, however
        # soon the window sought appears: look again rather than give up.
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$found" ] || [ "$(date +%s)" -ge "$until" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
}

# e2e_gone WINDOW [SECONDS]: waits until the window is no longer visible.
e2e_gone() {
    local until=$(($(date +%s) + ${2:-10}))
    while xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; do
        [ "$(date +%s)" -lt "$until" ] || return 1
        sleep 0.1
    done
}

# e2e_click WINDOW X Y: a left click at a point of the window's client area.
e2e_click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# e2e_menu WINDOW ENTRY: opens the side menu by the drawer button at the title bar's left and
# clicks an entry (0 the top one). Both programs lay it out alike: entries 48 high from below the
# 48-pixel title bar. The panel is part of the window, so the two clicks are handled in turn.
e2e_menu() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    e2e_click "$1" 24 24
    e2e_click "$1" 96 $((48 + 48 * $2 + 24))
}

# e2e_answer_dialog TITLE TEXT: types TEXT over the focused field of the dialog of that title,
# presses Return and waits until the dialog has gone.
e2e_answer_dialog() {
    local dialog
    dialog=$(e2e_dialog "^$1\$" 30)
    [ -n "$dialog" ] || e2e_fail "no dialog \"$1\""
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    e2e_gone "$dialog" 30 || e2e_fail "dialog \"$1\" stayed open"
}

# e2e_file_dialog WINDOW TITLE PATH: types the full path into Qt's file dialog of that title and
# accepts it; afterwards no other window of the program may show up (the name field's completion
# list once stayed on screen and ate the next click).
e2e_file_dialog() {
    e2e_answer_dialog "$2" "$3"
    local tries
    for tries in 1 2 3 4 5 6 7 8 9 10; do
        e2e_alone "$1" || e2e_fail "a window of the program is left on screen after the dialog \"$2\""
        sleep 0.1
    done
}

# e2e_alone WINDOW: no other window of its program is visible.
e2e_alone() {
    ! xdotool search --onlyvisible --pid "$(xdotool getwindowpid "$1")" 2>/dev/null | grep -qvx "$1"
}

# e2e_wait_file PATH: waits until the program has written a file there.
e2e_wait_file() { e2e_wait_until 30 "a file $1" test -s "$1"; }

# e2e_fail TEXT...: ends the driver with a reason.
e2e_fail() {
    echo "driver: $*" >&2
    echo "driver: windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
    exit 1
}

# e2e_wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds, or fails the driver.
e2e_wait_until() {
    local until=$(($(date +%s) + $1)) what=$2
    shift 2
    until "$@"; do
        [ "$(date +%s)" -lt "$until" ] || e2e_fail "waited in vain: $what"
        sleep 0.05
    done
}

# e2e_message_has WINDOW TEXT: the message box shows TEXT. Qt copies a message box with Ctrl+C only
# on Windows; its text is selectable, though, so a triple click puts the line under the pointer into
# the primary selection. The clicks walk down the text area, above the buttons, past the
# double-click interval each time.
e2e_message_has() {
    local y height shown= tries
    height=$(xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "HEIGHT" { print $2 }')
    for ((y = 12; y <= height - 48; y += 6)); do
        xdotool mousemove --window "$1" 100 "$y" click --repeat 3 --delay 60 1
        for tries in 1 2 3 4 5; do
            shown=$(xclip -o -selection primary 2>/dev/null) && grep -qF "$2" <<<"$shown" && return 0
            sleep 0.1
        done
    done
    echo "driver: the message shows: ${shown:-nothing readable}" >&2
    return 1
}

# e2e_expect_message TITLE TEXT: waits for a message box of that title showing that text; prints
# its window.
e2e_expect_message() {
    local dialog
    dialog=$(e2e_dialog "^$1\$" 60)
    [ -n "$dialog" ] || e2e_fail "no message \"$1\""
    e2e_message_has "$dialog" "$2" || e2e_fail "message \"$1\" without \"$2\""
    echo "$dialog"
}

# e2e_store_in_archive WINDOW ENTRY MESSAGE: the side menu's "Сохранить в архив" (entry ENTRY) and
# the message it answers with. The entry is below what the side menu shows of a window at its first
# size: the window is made taller, as a user would, rather than the menu scrolled.
e2e_store_in_archive() {
    xdotool windowsize --sync "$1" 800 700
    e2e_menu "$1" "$2"
    local box
    box=$(e2e_expect_message "Information" "$3") || exit 1
    xdotool windowfocus --sync "$box" key Return
    e2e_gone "$box" 30 || e2e_fail "the message stayed open"
}

# e2e_sync_archive WINDOW ENTRY PROGRAM SUMMARY: the side menu's archive view (entry ENTRY), its
# "Синхронизировать", an empty password (the test's server trusts its socket; no keyring runs, so it
# is asked) and the result, which must hold SUMMARY; then the view is closed. The view is given a
# known size: its buttons sit at its bottom right.
e2e_sync_archive() {
    e2e_menu "$1" "$2"
    local view box
    view=$(e2e_dialog "^$3 — Архив\$" 30)
    [ -n "$view" ] || e2e_fail "no archive view"
    xdotool windowsize --sync "$view" 700 500
    e2e_click "$view" 214 477 # "Синхронизировать"
    e2e_answer_dialog "Пароль" ""
    box=$(e2e_expect_message "Information" "Синхронизировано: $4") || exit 1
    xdotool windowfocus --sync "$box" key Return
    e2e_gone "$box" 30 || e2e_fail "the result stayed open"
    xdotool windowfocus --sync "$view" key Escape
    e2e_gone "$view" 30 || e2e_fail "the archive view stayed open"
}

# e2e_instrument_gone: the instrument was taken away during a run. The run's error comes first, then,
# once the stop could not be confirmed, the warning that the instrument may still be on; OK to both.
e2e_instrument_gone() {
    local box
    box=$(e2e_expect_message "Ошибка" "Подключение к прибору потеряно") || exit 1
    xdotool windowfocus --sync "$box" key Return
    e2e_gone "$box" 30 || e2e_fail "the error stayed open"
    box=$(e2e_expect_message "Ошибка" "Остановка прибора не подтверждена") || exit 1
    xdotool windowfocus --sync "$box" key Return
    e2e_gone "$box" 30 || e2e_fail "the warning stayed open"
}

# e2e_answer_yes WINDOW: No is the default button of a question, so Tab moves to Yes and Space
# presses it.
e2e_answer_yes() {
    xdotool windowfocus --sync "$1" key Tab space
    e2e_gone "$1" 30 || e2e_fail "the question stayed open"
}

# e2e_count_rx LETTER-HEX: requests of one command letter (49 I, 4c L, 52 R, 51 Q, 44 D) the
# simulator has received so far.
e2e_count_rx() {
    awk -v l="$1" '$1 == "RX" && substr($3, 3, 2) == l { n++ } END { print n + 0 }' "$M712_SIM_LOG"
}

# e2e_wait_rx LETTER-HEX COUNT [SECONDS]: waits until the simulator has received COUNT of them.
e2e_wait_rx() { e2e_wait_log "^RX [0-9]+ ..$1" "$2" "${3:-30}"; }

# e2e_wait_log REGEX COUNT [SECONDS]: waits until the simulator's log has COUNT lines matching.
e2e_wait_log() {
    local until=$(($(date +%s) + ${3:-20}))
    until [ "$(grep -cE "$1" "$M712_SIM_LOG")" -ge "$2" ]; do
        [ "$(date +%s)" -lt "$until" ] || { echo "waited in vain for $2 x /$1/" >&2; return 1; }
        sleep 0.05
    done
}

# e2e_peak_memory PID: the process's peak resident memory in kB.
e2e_peak_memory() {
    awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status"
}

# e2e_key KEY...: sends keys to the focused window and notes when, for the figures.
e2e_key() {
    local key
    for key in "$@"; do
        echo "key $key $(e2e_now_ms)" >>"$E2E_HOME/events.log"
        xdotool key "$key"
    done
}

# e2e_note_memory PID: notes the program's peak memory so far, for the figures.
e2e_note_memory() {
    echo "memory $(e2e_peak_memory "$1")" >>"$E2E_HOME/events.log"
}

# e2e_copy_judgements WINDOW ENTRY FILE: opens the judgement view from the side menu's entry, copies
# what it shows (Ctrl+C) into FILE and closes it (Escape).
e2e_copy_judgements() {
    e2e_menu "$1" "$2"
    local view
    view=$(e2e_dialog "^Оценка\$" 30)
    [ -n "$view" ] || e2e_fail "no judgement view"
    xdotool windowfocus --sync "$view"
    xdotool key ctrl+c
    e2e_wait_until 10 "the judgements on the clipboard" e2e_clipboard_has "Итог:"
    xclip -o -selection clipboard >"$3"
    xdotool windowfocus --sync "$view" key Escape
    e2e_gone "$view" 30 || e2e_fail "the judgement view stayed open"
}

e2e_clipboard_has() { xclip -o -selection clipboard 2>/dev/null | grep -q "$1"; }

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
    timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" | tail -n 1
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

# e2e_message_text WINDOW: the text of a message box (Ctrl+C copies a QMessageBox to the clipboard).
e2e_message_text() {
    xdotool windowfocus --sync "$1" key ctrl+c
    sleep 0.2
    xclip -o -selection clipboard
}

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

# Sourced by the end-to-end tests: the shipping program against m712-sim in a private network
# namespace under Xvfb, with keys sent by the driver.
#   e2e_run PROGRAM SIM RUN.SH DRIVER
# Skips (exits 77) where namespaces, Xvfb, xdotool or xclip are not available; otherwise leaves the
# simulator's log in $log and the driver's exit status in $rc. Every run gets a private home folder
# ($E2E_HOME, kept across the runs of one test), so settings and saved files never touch the user's.
# With E2E_WINDOW_MANAGER=openbox the session runs under that window manager, as on a desktop:
# popups, focus and stacking then behave as users see them.

# e2e_missing: prints what this machine lacks for the end-to-end tests and fails, or succeeds silently.
e2e_missing() {
    local tool
    for tool in xvfb-run xdotool xclip unshare ip ${E2E_WINDOW_MANAGER:+"$E2E_WINDOW_MANAGER" xprop}; do
        command -v "$tool" >/dev/null || { echo "no $tool"; return 1; }
    done
    unshare -rn true 2>/dev/null || { echo "no private network namespace (unshare -rn failed)"; return 1; }
}

# e2e_home: the private home folder of this test's runs, made once.
e2e_home() {
    [ -z "${E2E_HOME:-}" ] || return 0
    E2E_HOME=$(mktemp -d)
    trap 'rm -rf "$E2E_HOME"' EXIT
    export E2E_HOME HOME=$E2E_HOME XDG_CONFIG_HOME=$E2E_HOME/.config
    mkdir -p "$E2E_HOME/Documents"
}

e2e_run() {
    local missing
    missing=$(e2e_missing) || { echo "$missing: skipped"; exit 77; }
    # A real X server this time, not the offscreen platform the other tests use.
    export QT_QPA_PLATFORM=xcb
    e2e_home
    # Every run starts with nothing measured: results an earlier run left unsaved would be offered
    # by a question at start (the tst_*window_program tests check that offer).
    rm -f "$XDG_CONFIG_HOME/M712/recovery.d5" "$XDG_CONFIG_HOME/M712R/recovery.r5"
    log=$(mktemp -p "$E2E_HOME" sim.XXXXXX.log)
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '. "$0"; e2e_session "$@"' "${BASH_SOURCE[0]}" \
        unshare -rn "$3" --inside "$1" "$2" "$log" "$4"
    rc=$?
}

# e2e_session COMMAND...: under the X server, starts the window manager if one is asked for, waits
# until it manages the screen, then runs the command.
e2e_session() {
    [ -n "${E2E_WINDOW_MANAGER:-}" ] || { "$@"; return; }
    "$E2E_WINDOW_MANAGER" --sm-disable >/dev/null 2>&1 &
    local wm=$! tries=0 status
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] && kill -0 "$wm" 2>/dev/null || { echo "$E2E_WINDOW_MANAGER did not start" >&2; return 1; }
        sleep 0.1
    done
    "$@"
    status=$?
    kill "$wm" 2>/dev/null
    return "$status"
}

# what=TEXT e2e_check COMMAND...: prints the outcome and notes a failure in $failed; a leading !
# expects the command to fail.
failed=0
e2e_check() {
    local expect=0
    [ "$1" = "!" ] && { expect=1; shift; }
    "$@"
    if [ $(($? != 0)) -eq "$expect" ]; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failed=1
    fi
}

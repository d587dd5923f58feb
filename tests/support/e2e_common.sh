# Sourced by the end-to-end tests: the shipping program against m712-sim in a private network
# namespace under Xvfb, with keys sent by the driver.
#   e2e_run PROGRAM SIM RUN.SH DRIVER
# Skips (exits 77) where namespaces, Xvfb or xdotool are not available; otherwise leaves the
# simulator's log in $log and the driver's exit status in $rc.
e2e_run() {
    local tool
    for tool in xvfb-run xdotool unshare ip; do
        command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
    done
    unshare -rn true 2>/dev/null || { echo "no private network namespace: skipped"; exit 77; }
    # A real X server this time, not the offscreen platform the other tests use.
    export QT_QPA_PLATFORM=xcb
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    xvfb-run -a -s "-screen 0 1024x768x24" unshare -rn "$3" --inside "$1" "$2" "$log" "$4"
    rc=$?
}

# Sourced by the end-to-end tests. e2e_figures NAME SIMLOG...: prints, from simulator logs written
# with --timestamps and the events the driver noted in $E2E_HOME/events.log,
#   the poll period seen by the simulator (median and 99th percentile of the gaps between two
#   successive polls of one run), F9 to the start reply (the window's OnDataStart follows it at once),
#   F10 to the stop command, and the program's peak memory.
e2e_figures() {
    local name=$1
    shift
    local events=$E2E_HOME/events.log
    # "<ms> <RX|TX> <letter of the request>" for every line, in time order.
    local wire
    wire=$(cat "$@" | awk '$1 == "RX" && NF >= 4 { t = substr($NF, 2); print t, "RX", substr($3, 3, 2) }
                           $1 == "TX" && NF >= 3 { t = substr($NF, 2); print t, "TX", "" }' | sort -n -s -k1,1)
    local periods
    periods=$(awk '$2 == "RX" { if ($3 == "44" && last == "44") print $1 - t; if ($3 == "44") t = $1; last = $3 }' \
        <<<"$wire" | sort -n)
    local count
    count=$(grep -c . <<<"$periods" || true)
    echo "== $name figures (from the end-to-end run)"
    if [ "$count" -gt 0 ]; then
        echo "poll period seen by the simulator: median $(sed -n "$(((count + 1) / 2))p" <<<"$periods") ms, p99 $(sed -n "$(((count * 99 + 99) / 100))p" <<<"$periods") ms over $count periods"
    fi
    # Each F9: the first start request after it, then the reply that follows; each F10: the first stop.
    awk -v events="$events" '
        BEGIN { while ((getline line < events) > 0) { split(line, f, " ")
                    if (f[1] == "key" && (f[2] == "F9" || f[2] == "F10")) { n++; key[n] = f[2]; at[n] = f[3] } } }
        { t[NR] = $1; dir[NR] = $2; letter[NR] = $3 }
        END {
            for (i = 1; i <= n; i++) {
                for (j = 1; j <= NR; j++) {
                    if (t[j] < at[i]) continue
                    if (key[i] == "F10" && dir[j] == "RX" && letter[j] == "51") { stop = stop " " t[j] - at[i]; break }
                    if (key[i] == "F9" && dir[j] == "RX" && letter[j] == "52") {
                        for (k = j + 1; k <= NR && dir[k] != "TX"; k++) ;
                        if (k <= NR) start = start " " t[k] - at[i]
                        break
                    }
                }
            }
            if (start != "") print "F9 to the start reply (ms):" start
            if (stop != "") print "F10 to the stop command (ms):" stop
        }' <<<"$wire"
    awk '$1 == "memory" && $2 > peak { peak = $2 } END { if (peak) printf "peak memory: %.1f MB (VmHWM)\n", peak / 1024 }' "$events"
}

#!/usr/bin/env bash
# Start-up to the first painted window counted in instructions (callgrind), which unlike wall-clock
# time does not move with the machine's load: a window with one label, M712 and M712R through their
# own start-up sequence, and what the side menu's features (their construction and the nameplate
# read at start) take of it.
#   bench/app/startup_instructions.sh [BUILD-DIR]      (default build-rel)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-rel}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
    XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Counted until the probe ends its loop once the first frame is painted: closing the window and
# the exit after it are no part of the start-up (closing shows M712's closing page, for one).
count() { # name, probe and its arguments; prints the count and keeps the profile
    local name=$1
    shift
    valgrind --tool=callgrind --dump-before='QCoreApplication::quit*' \
        --callgrind-out-file="$work/$name.cg" "$@" 0 >/dev/null 2>"$work/$name.log"
    sed -n 's/^summary: \([0-9]*\)$/\1/p' "$work/$name.cg.1"
}
inclusive() { # profile, function name; the function's inclusive count (0 when never called)
    callgrind_annotate --inclusive=yes --threshold=100 "$work/$1.cg.1" 2>/dev/null |
        awk -v f="$2" 'index($0, f) && !found { gsub(",", "", $1); print $1; found = 1 } END { if (!found) print 0 }'
}

label=$(count label "$build/bench/app/m712-startup-probe" label)
m712=$(count m712 "$build/bench/app/m712-startup-probe" m712)
m712r=$(count m712r "$build/bench/m712r/m712r-startup-probe")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
share() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f %%", 100 * a / b }'; }
echo "start-up to the first painted window, instructions (callgrind, offscreen)"
printf '  window, 1 label: %12d\n' "$label"
printf '  M712:            %12d  %s x label\n' "$m712" "$(ratio "$m712" "$label")"
printf '  M712R:           %12d  %s x label\n' "$m712r" "$(ratio "$m712r" "$label")"
for program in m712 m712r; do
    features=$(inclusive "$program" 'features::TMenuFeatures::TMenuFeatures(')
    keeper=$(inclusive "$program" 'TNameplateKeeper::LoadRemembered(')
    total=${!program}
    printf '  %-6s side-menu features %d, nameplate at start %d: %s of its start-up\n' "$program" \
        "$features" "$keeper" "$(share $((features + keeper)) "$total")"
done

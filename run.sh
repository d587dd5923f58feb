#!/usr/bin/env bash
# Builds M712 and the instrument simulator, then runs both in a private network namespace in which
# the simulator owns the instrument's address 192.168.11.1, port 9700: a working test run with no
# instrument and no change to the program. Needs no root where unprivileged user namespaces are
# allowed (Debian 12 allows them); runs under Xvfb when there is no display.
#
#   ./run.sh                        M712 against a simulated test set on a 630 kVA Dyn11 transformer
#   ./run.sh m712r                  M712R against a simulated resistance meter on the same transformer
#   ./run.sh m712 --transformer 4000-yd11 --seed 3     further words go to the simulator
#                                   (m712-sim --help lists them)
#
# Inside the namespace it runs the installed demonstration's inside (tools/demo/m712-demo):
#   run.sh --inside PROGRAM SIMULATOR SIMULATOR-LOG [DRIVER ARGS...]
# brings up the addresses, starts the simulator and then the program; with a DRIVER it runs the
# program in the background and hands its process id to the driver (end-to-end tests).
# M712_SIM_DEVICE, when set, is the instrument the simulator plays (its --device); M712_SIM_ARGS, when
# set, holds further simulator options separated by blanks. The driver finds the simulator's process
# id in M712_SIM_PID and its log in M712_SIM_LOG, so that it can take the instrument away in the middle of a run.
set -euo pipefail

InstrumentAddress=192.168.11.1
InstrumentPort=9700
demo="$(cd "$(dirname "$0")" && pwd)/tools/demo/m712-demo"

# The namespace's inside is the installed demonstration's own.
if [ "${1:-}" = "--inside" ]; then
    exec "$demo" "$@"
fi

cd "$(dirname "$0")"
product=${1:-m712}
shift || true
case "$product" in
m712)
    targets=(M712 m712-sim)
    program=build-run/src/m712/M712
    ;;
m712r)
    targets=(M712R m712-sim)
    program=build-run/src/m712r/M712R
    export M712_SIM_DEVICE=meter
    ;;
*)
    echo "usage: $0 [m712|m712r] [simulator options...]" >&2
    exit 2
    ;;
esac

# The physical model unless other simulator options are given.
if [ $# -gt 0 ]; then
    export M712_SIM_ARGS="$*"
else
    export M712_SIM_ARGS="--transformer 630-dyn11"
fi

# What building and running need, on Debian.
if command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; then
    source tools/deps.sh
    m712_install_build_deps qt6-translations-l10n iproute2 xvfb xauth
fi

echo "== building ${targets[*]} (build-run)"
cmake --preset run >/dev/null
cmake --build --preset run --target "${targets[@]}"

if ! unshare -rn true 2>/dev/null; then
    cat >&2 <<'EOF'
This system does not let an ordinary user create a private network namespace
(unshare -rn failed), so the simulator cannot take the instrument's address
192.168.11.1 without touching the machine's own network. Either:
  - allow unprivileged user namespaces, for example
      Debian:       sudo sysctl -w kernel.unprivileged_userns_clone=1
      Ubuntu 24.04: sudo sysctl -w kernel.apparmor_restrict_unprivileged_userns=0
    and run ./run.sh again; or
  - run it as root: sudo ./run.sh
EOF
    exit 1
fi

simlog=$(mktemp -t m712-sim.XXXXXX.log)
echo "== $(basename "$program") against m712-sim $M712_SIM_ARGS at $InstrumentAddress:$InstrumentPort (its requests and replies: $simlog)"
launch=(unshare -rn "$demo" --inside "$PWD/$program" "$PWD/build-run/tools/sim/m712-sim" "$simlog")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the window runs on a virtual screen (Xvfb). Stop it with Ctrl+C."
    xvfb-run -a -s "-screen 0 1280x1024x24" "${launch[@]}"
else
    "${launch[@]}"
fi

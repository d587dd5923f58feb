#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, runs every test, then again under ASan + UBSan,
# then runs the fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
m712_install_deps

source tests/support/e2e_common.sh
e2e_note() {
  if missing=$(e2e_missing); then
    echo "== end-to-end tests of the shipping programs: run (network namespace, Xvfb, xdotool)"
  else
    echo "== NOTE: the end-to-end tests of the shipping programs are SKIPPED on this machine: $missing"
  fi
}
e2e_note

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build (RelWithDebInfo, warnings are errors)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== fuzz (bounded, from the seeds in tests/fuzz/corpus; crashes go to build-fuzz/artifacts)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build-fuzz/artifacts
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  echo "-- $name"
  corpus=$(mktemp -d)
  log=$(mktemp)
  # New inputs go into the first folder, so the committed seeds stay as they are.
  if ! "build-fuzz/tests/fuzz/$name" -max_total_time="${M712_FUZZ_SECONDS:-20}" -max_len=8192 \
      -print_final_stats=0 -artifact_prefix=build-fuzz/artifacts/ "$corpus" "$seeds" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  tail -n 2 "$log"
  rm -rf "$corpus" "$log"
done

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --preset asan -j "$jobs"

e2e_note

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

echo "== build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

echo "== fuzz (bounded)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DM712_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers
for f in build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  echo "-- $(basename "$f")"
  corpus=$(mktemp -d)
  "$f" -max_total_time="${M712_FUZZ_SECONDS:-20}" -max_len=8192 -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DM712_SANITIZE=ON -DM712_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir build-asan -j "$jobs" --output-on-failure

e2e_note

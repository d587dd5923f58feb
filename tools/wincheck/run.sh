#!/usr/bin/env bash
# Cross-compiles the shell's Windows calls with MinGW-w64 into a console check and runs it under
# Wine in a throw-away prefix. Exit 77 (reported as skipped) only when the tools are missing.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$(mktemp -d)}
mkdir -p "$out"

. "$src/tools/wincheck/wine.sh"
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine_find "$(command -v wine || true)" || true
if [ -z "$cxx" ] || [ -z "$wine" ]; then
  echo "SKIPPED: needs g++-mingw-w64-x86-64 and wine64 (tools/deps.sh installs them)"
  exit 77
fi

exe="$out/wincheck.exe"
rm -f "$exe"
# -Werror: the Windows code must build without a warning.
if ! "$cxx" -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -static -I "$src/src" -o "$exe" \
    "$src/tools/wincheck/main.cpp" "$src/src/shell/systemcritical.cpp" "$src/src/shell/sleep_win.cpp" \
    "$src/src/shell/winshell.cpp" -lshell32 >"$out/mingw.log" 2>&1; then
  cat "$out/mingw.log"
  echo "cross-compile failed"
  exit 1
fi

# A console run.
wine_prefix
timeout 240 "$wine" "$exe" 2>"$out/wine-stderr.log" | tr -d '\r'

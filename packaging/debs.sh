#!/usr/bin/env bash
# Makes the Debian packages m712, m712r and m712-tools from a built tree, one cpack run each.
#   debs.sh <build folder> <output folder>
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
# Those of an earlier version would go along with the new ones into `apt install ./out/*.deb`.
rm -f "$out"/m712_*.deb* "$out"/m712r_*.deb* "$out"/m712-tools_*.deb*
for component in m712 m712r tools; do
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" -D CPACK_COMPONENTS_ALL="$component" >"$out/cpack-$component.log" 2>&1 ||
    { cat "$out/cpack-$component.log"; exit 1; }
done
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb

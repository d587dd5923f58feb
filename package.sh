#!/usr/bin/env bash
# Builds the Debian packages m712, m712r and m712-tools (Release) into out/:
#   ./package.sh
# Installs what the build needs first (apt-get, with sudo when not root); the tools only the tests
# use are left to ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
m712_install_build_deps

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DM712_BENCH=OFF >/dev/null
# Every program the packages install, nothing more (no tests).
cmake --build build-package -j "$(nproc)" --target m712-shipped
packaging/debs.sh build-package out
echo "Install with: sudo apt install ./out/m712_*.deb ./out/m712r_*.deb ./out/m712-tools_*.deb"

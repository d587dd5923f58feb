#!/usr/bin/env bash
# Runs ./package.sh as the README gives it, in a copy of the source tree with a build folder of its
# own, so that the packages the checks look at are those a fresh clone makes.
#   fresh.sh <source folder> <copy folder>
# The copy's build-package/ stays from one run to the next and the sources keep their times, so a
# second run builds only what changed. Exit 77 (skipped) when a package the build needs is missing:
# package.sh would install it, which a test must not.
set -euo pipefail
src=$(cd "$1" && pwd)
copy=$2
source "$src/tools/deps.sh"
for p in "${m712_build_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' ||
    { echo "SKIPPED: needs $p (./package.sh installs it)"; exit 77; }
done

mkdir -p "$copy"
find "$copy" -mindepth 1 -maxdepth 1 ! -name build-package -exec rm -rf {} +
# The files a clone would have, as they are now: tracked and new ones, not the ignored build trees.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
    tar --null -T - -cf -) | tar -C "$copy" -xpf -
else
  tar -C "$src" --exclude='./build*' --exclude=./out -cf - . | tar -C "$copy" -xpf -
fi

start=$(date +%s)
"$copy/package.sh"
echo "package.sh took $(( $(date +%s) - start )) s"

#!/usr/bin/env bash
# The Windows installer's recipe, checked on Linux: cpack makes the NSIS installer from this build
# tree (the Linux programs stand in for the Windows ones), Wine runs it silently in a throw-away
# prefix, and the programs, their Start-menu shortcuts and the uninstaller must be there; the
# uninstaller must then take all of it away again. Exit 77 (skipped) when makensis or Wine is missing.
#   nsis.sh <build folder> <work folder>
set -uo pipefail
build=$1
work=$2
. "$(dirname "$0")/../../tools/wincheck/wine.sh"
if ! command -v makensis >/dev/null || ! wine_find; then
  echo "SKIPPED: needs nsis and wine64 (tools/deps.sh installs them)"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
installer=$(ls "$work"/*.exe)

wine_prefix
run() {
  timeout 240 "$wine" "$@" >/dev/null 2>&1
  local rc=$?
  "$(dirname "$wine")/wineserver" -w
  return $rc
}

drive="$WINEPREFIX/drive_c"
# A 64-bit installer puts the programs into the 64-bit Program Files.
target="$drive/Program Files/M712"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/M712"
run "$installer" /S || { echo "the installer failed"; exit 1; }
rc=0
for file in "$target/bin/M712" "$target/bin/M712R" "$target/bin/m712-sim" "$target/Uninstall.exe" \
    "$menu/M712.lnk" "$menu/M712R.lnk" "$menu/Uninstall.lnk"; do
  [ -e "$file" ] && echo "installed: ${file#"$drive"/}" || { echo "missing: ${file#"$drive"/}"; rc=1; }
done
# Registered for "Apps & features", with the program's icon (wineserver -w wrote the registry out).
grep -q '^"DisplayIcon"=.*bin\\\\M712.exe"' "$WINEPREFIX/system.reg" && echo "registered: DisplayIcon" ||
  { echo "missing: the uninstall entry's DisplayIcon"; rc=1; }
[ $rc -eq 0 ] || exit 1

run "$target/Uninstall.exe" /S || { echo "the uninstaller failed"; exit 1; }
# The uninstaller copies itself away and finishes from there.
left=$(find "$target" "$menu" 2>/dev/null)
[ -z "$left" ] && echo "uninstalled: nothing left" && exit 0
echo "left behind:"
echo "$left"
exit 1

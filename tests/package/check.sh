#!/usr/bin/env bash
# Checks the Debian packages made by packaging/debs.sh; nothing is installed into the machine.
#   check.sh lintian  <package folder>
#   check.sh metadata <package folder>
#   check.sh apt      <package folder>
#   check.sh start    <package folder> <package> <program> <folder holding generic/ with the close driver>
#   check.sh demo     <package folder> <package> <folder holding generic/ with the close driver>
# Exit 77 (reported as skipped) only when a Debian tool is missing.
set -uo pipefail
mode=$1
dir=$2
debs=("$dir"/*.deb)
[ -e "${debs[0]}" ] || { echo "no packages in $dir"; exit 1; }

need() {
  command -v "$1" >/dev/null || { echo "SKIPPED: needs $1 (tools/deps.sh installs it)"; exit 77; }
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
extract_all() {
  for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$tmp/root" || exit 1; done
}

case $mode in
lintian)
  need lintian
  # Errors fail the test; warnings and notes are printed for the record.
  lintian --fail-on error --display-info "${debs[@]}" 2>&1 | grep -v 'running with root privileges'
  exit "${PIPESTATUS[0]}"
  ;;
metadata)
  need desktop-file-validate
  need appstreamcli
  extract_all
  rc=0
  for entry in "$tmp"/root/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || rc=1
    # The entry must start a program and show an icon that the same packages ship.
    exec=$(sed -n 's/^Exec=//p' "$entry")
    exec=${exec%% *} # the program, without its arguments
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$tmp/root/usr/bin/$exec" ] || { echo "$(basename "$entry"): no program $exec"; rc=1; }
    [ -f "$tmp/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "$(basename "$entry"): no icon $icon"; rc=1; }
  done
  # The file types the entries open are defined by the same packages.
  need update-mime-database
  mkdir -p "$tmp/mime/packages"
  cp "$tmp"/root/usr/share/mime/packages/*.xml "$tmp/mime/packages/" || rc=1
  update-mime-database "$tmp/mime" || rc=1
  for type in $(sed -n 's/^MimeType=//p' "$tmp"/root/usr/share/applications/*.desktop | tr ';' ' '); do
    grep -qx "$type" "$tmp/mime/types" || { echo "no file type $type"; rc=1; }
  done
  for info in "$tmp"/root/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net --pedantic "$info" || rc=1
  done
  exit $rc
  ;;
apt)
  need apt-get
  rc=0
  for deb in "${debs[@]}"; do
    package=$(dpkg-deb -f "$deb" Package)
    out=$(apt-get install --simulate -q "$(realpath "$deb")" 2>&1)
    if [ $? -ne 0 ] || ! grep -q "^Inst $package " <<<"$out"; then
      echo "$out"
      echo "$package: dependencies do not resolve"
      rc=1
    else
      echo "$package: resolves ($(grep -c '^Inst ' <<<"$out") to install)"
    fi
  done
  exit $rc
  ;;
start)
  package=$3
  program=$4
  driver=$5
  deb=$(ls "$dir/${package}"_*.deb)
  dpkg-deb -x "$deb" "$tmp/root" || exit 1
  version=$(dpkg-deb -f "$deb" Version)
  mkdir -p "$tmp/home"
  # A home of its own, so that the settings and data folders do not land in the user's.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$tmp/home" \
    XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$driver" QT_QPA_GENERIC_PLUGINS=m712closedriver \
    timeout 60 "$tmp/root/usr/bin/$program" 2>"$tmp/stderr")
  rc=$?
  echo "$out"
  echo "exit code: $rc"
  # The window was shown with the package's version and the icon, then closed and the program
  # ended normally, leaving its settings behind.
  grep -q "; about: v$version; icon sizes: [1-9]" <<<"$out" &&
    [ "$rc" -eq 0 ] && [ -f "$tmp/home/.config/$program/application.ini" ] && exit 0
  cat "$tmp/stderr"
  echo "$program from $(basename "$deb") did not show its window with v$version and end cleanly"
  exit 1
  ;;
demo)
  # The demonstration as the menu starts it, from the unpacked program and tools: the simulator takes
  # the instrument's address in a namespace of its own, the program shows, and once it is closed
  # the simulator is gone too.
  package=$3
  driver=$4
  unshare -rn true 2>/dev/null || { echo "SKIPPED: no private network namespace (unshare -rn failed)"; exit 77; }
  for deb in "$dir/${package}"_*.deb "$dir"/m712-tools_*.deb; do dpkg-deb -x "$deb" "$tmp/root" || exit 1; done
  mkdir -p "$tmp/home"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$tmp/home" TMPDIR="$tmp" \
    XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$driver" QT_QPA_GENERIC_PLUGINS=m712closedriver \
    timeout 60 "$tmp/root/usr/bin/m712-demo" "$package" 2>&1)
  rc=$?
  echo "$out"
  echo "exit code: $rc"
  log=$(ls "$tmp"/m712-sim.*.log 2>/dev/null)
  [ -n "$log" ] && cat "$log"
  sleep 0.5
  left=$(pgrep -f "$tmp/root/usr/bin/m712-sim")
  [ "$rc" -eq 0 ] && grep -q "; about: v" <<<"$out" && grep -q '^LISTENING 192.168.11.1 9700' "$log" &&
    [ -z "$left" ] && exit 0
  [ -n "$left" ] && echo "the simulator is still running: $left" && kill $left
  echo "the demonstration of $package did not run the simulator and the program, and end with both"
  exit 1
  ;;
esac
echo "unknown mode $mode"
exit 2

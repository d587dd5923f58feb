# Wine in a throw-away prefix, for the checks that run Windows programs here. Source it, then:
#   wine_find || skip      sets $wine to the 64-bit Wine loader; fails when there is none
#   wine_prefix            a fresh prefix for this shell, removed on exit; no display, no installer
#                          prompts for Mono or Gecko, no debug chatter
wine_find() {
  wine=""
  for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "${1:-}"; do
    if [ -n "$w" ] && [ -x "$w" ]; then wine=$w; return 0; fi
  done
  return 1
}

wine_prefix() {
  wine_prefix_dir=$(mktemp -d)
  trap 'WINEPREFIX="$wine_prefix_dir" timeout 30 "$(dirname "$wine")/wineserver" -k >/dev/null 2>&1 || true; rm -rf "$wine_prefix_dir"' EXIT
  export WINEPREFIX="$wine_prefix_dir" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  unset DISPLAY WAYLAND_DISPLAY
}

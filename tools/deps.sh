# Debian 12 packages the build, the tests, the packages and the run command need; installs only what is missing.
m712_packages=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-translations-l10n libgl-dev libbenchmark-dev
  dbus-daemon iproute2 xvfb xauth xdotool xclip openbox x11-utils g++-mingw-w64-x86-64 wine64
  qt6-svg-dev dpkg-dev file lintian desktop-file-utils appstream nsis poppler-utils)

m712_install_deps() {
  local missing=()
  for p in "${m712_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Debian 12 packages; each install installs only what is missing.
# What building the programs and their Debian packages needs (./package.sh, ./run.sh):
# libqt6sql6-sqlite: the test archive's database driver, which Qt loads as a plug-in when it opens one;
# libqt6sql6-psql: the driver the programs and m712-archive reach the shared archive's PostgreSQL
# server through; qtkeychain-qt6-dev: the server's password in the system's keyring.
m712_build_packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql
  qtkeychain-qt6-dev libgl-dev dpkg-dev file)
# What the tests add (./test.sh): the fuzz and sanitizer builds, the benchmarks, the end-to-end runs,
# the package checks, the Windows installer and the Windows calls under Wine, the protocol's PDF.
# Qt's own Russian texts, which the programs load at start-up, are checked on a file dialog.
# faketime: the history's end-to-end test makes a test years ago by setting the program's clock back.
# postgresql: the server the shared archive's tests start in a temporary folder (initdb, pg_ctl).
# gnome-keyring: the secret service tst_archivesync starts on a private session bus.
m712_test_packages=(qt6-translations-l10n clang libclang-rt-14-dev libbenchmark-dev dbus-daemon iproute2 xvfb xauth xdotool
  xclip openbox x11-utils g++-mingw-w64-x86-64 wine64 lintian desktop-file-utils appstream nsis
  poppler-utils faketime postgresql gnome-keyring)

# m712_install PACKAGE...: apt-get, with sudo when not root.
m712_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Everything ./test.sh needs, and any packages named.
m712_install_deps() {
  m712_install "${m712_build_packages[@]}" "${m712_test_packages[@]}" "$@"
}

# Only what the build needs, and any packages named.
m712_install_build_deps() {
  m712_install "${m712_build_packages[@]}" "$@"
}

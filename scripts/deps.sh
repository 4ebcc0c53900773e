#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
# Installed without recommends: what a test needs is listed here, nothing arrives by chance.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev
  # Qt Charts' CMake package requires Qt OpenGL's
  libqt6opengl6-dev
  libsqlcipher-dev libicu-dev
  # OpenSSL's libcrypto: a database file's key derived once per process, as SQLCipher derives it
  libssl-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libgtest-dev libgmock-dev libbenchmark-dev
  # the fuzz targets (clang's libFuzzer and sanitizers); the sanitizer build is built with clang
  # and its tests linked by lld
  clang libclang-rt-14-dev lld
  # the metafile tests read our files back with libwmf, whose reader needs its standard fonts
  libwmf-bin fonts-urw-base35
  # the importer: the Access reader library, and its tools that the tests compare against
  mdbtools mdbtools-dev
  # pdftoppm, to look at printed pages as pictures
  poppler-utils
  # the stock SQLCipher shell, to check that other tools can query a new database
  sqlcipher
  # printing through CUPS, and the print server the printing tests start
  libcups2-dev cups-daemon cups-client
  # Qt's own texts in Japanese
  qt6-translations-l10n
  # the test that types through a real Japanese input method on an X server of its own
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 xvfb xdotool dbus-daemon dbus-bin
  # the tests of windows as a clerk's laptop shows them: a real window manager, and xprop to
  # see that it has come up; a second one, of a common desktop, for the windows over windows
  openbox x11-utils xfwm4
  # the keys pressed, seen as the X server delivers them before the input method takes them (the
  # readings of names); the dialogs test reads windows back from the X server the same way
  libxcb1-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Fetches the test files that come from Debian's archive into the folder given (the build's
# fixtures/), when they are not there yet:
#   Monitor.mdb  a real Access (Jet 4) file, from the package mrtg-contrib, for the importer's tests.
set -euo pipefail
dest=${1:?usage: scripts/fixtures.sh FOLDER}
mkdir -p "$dest"
[ -f "$dest/Monitor.mdb" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
elif id _apt >/dev/null 2>&1; then
  chown _apt "$work" # apt downloads as its own user when run as root
fi
if ! (cd "$work" && apt-get download -qq mrtg-contrib); then
  # The package lists may be missing or stale on a fresh machine.
  "${sudo_cmd[@]}" apt-get update -qq
  (cd "$work" && apt-get download -qq mrtg-contrib)
fi
dpkg-deb -x "$work"/mrtg-contrib_*.deb "$work/x"
mdb="$work/x/usr/share/doc/mrtg-contrib/examples/contrib/monitor/Monitor.mdb"
if [ ! -f "$mdb" ]; then
  echo "mrtg-contrib no longer holds Monitor.mdb" >&2
  exit 1
fi
cp "$mdb" "$dest/Monitor.mdb.part" && mv "$dest/Monitor.mdb.part" "$dest/Monitor.mdb"

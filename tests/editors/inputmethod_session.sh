#!/usr/bin/env bash
# Runs the test program given as the first argument inside a desktop session of its own: an X
# server (Xvfb), a session bus, and fcitx5 with Mozc as its Japanese input method. Mozc refuses
# to run as root, so run as root the whole session and the test program run as the unprivileged
# user nobody (uid 65534), in a fresh folder they own; run as anyone else, as that user.
# Whatever fails to start fails the run, with the reason and the tools' own output.
set -uo pipefail

program=${1:?usage: inputmethod_session.sh TEST-PROGRAM [ARGS...]}
shift
patience=60 # seconds for each part of the session to come up (a busy machine is slow)

session="input-method session"
work=$(mktemp -d /tmp/kovlu-ime.XXXXXX) || { echo "$session: no temporary folder" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../support/session.sh"

for tool in Xvfb dbus-daemon dbus-send fcitx5 xdotool setsid; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
[ -d /usr/lib/mozc ] || fail "Mozc is not installed (fcitx5-mozc, from scripts/deps.sh)"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is not installed"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # X servers of other users keep their sockets here; an unprivileged server cannot make it.
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  cp "$program" "$work/" || fail "cannot copy $program"
  program="$work/$(basename "$program")"
  chmod 755 "$work"
  chown -R 65534:65534 "$work"
fi

home="$work/home"
run_dir="$work/run"
mkdir -p "$home/.config/fcitx5" "$run_dir" && chmod 700 "$run_dir" || fail "cannot make the session's folders"
cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
[ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$work"

session_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$run_dir" TMPDIR="$work" LANG=C.UTF-8)

# The X server chooses a free display itself and writes its number once it takes connections.
start xvfb Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display"
await "the X server" test -s "$work/display"
display=":$(head -n 1 "$work/display")"

# A bus that starts no service on demand: the session holds exactly what is started here.
bus="unix:path=$run_dir/bus"
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
session_env+=(DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$bus")
start dbus dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile
bus_call() {
  "${as_user[@]}" env "${session_env[@]}" dbus-send --session --print-reply "$@"
}
await "the session bus" bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId

start fcitx5 fcitx5 --disable all --enable dbus,dbusfrontend,xcb,keyboard,mozc
mozc_offered() {
  local offered
  offered=$(bus_call --dest=org.fcitx.Fcitx5 /controller org.fcitx.Fcitx.Controller1.AvailableInputMethods) &&
    [[ $offered == *'string "mozc"'* ]]
}
await "fcitx5 with Mozc" mozc_offered

# The test program in a process group of its own too, so that a run cut short ends it as well.
setsid "${as_user[@]}" env "${session_env[@]}" QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx "$program" "$@" &
tests=$!
groups+=("$tests")
wait "$tests"
status=$?
[ $status -eq 0 ] || fail "the test program failed (exit $status)"

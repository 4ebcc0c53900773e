#!/usr/bin/env bash
# Runs the test program given as the first argument on a desktop as a clerk's laptop has it: an
# X server (Xvfb) of 1366 by 768 pixels with a real window manager (openbox) that keeps the
# bottom 40 pixels for a task bar, so the screen's available geometry is 1366 by 728 and every
# window gets a title bar and a frame. Whatever fails to start fails the run, with the reason and
# the tools' own output.
set -uo pipefail

program=${1:?usage: desktop_session.sh TEST-PROGRAM [ARGS...]}
shift
patience=60 # seconds for each part of the session to come up (a busy machine is slow)

session="desktop session"
work=$(mktemp -d /tmp/kovlu-desktop.XXXXXX) || { echo "$session: no temporary folder" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

for tool in Xvfb openbox xprop setsid; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
mkdir -p /tmp/.X11-unix 2>/dev/null

home="$work/home"
mkdir -p "$home/.config/openbox" || fail "cannot make the session's folders"
# The window manager's own settings: a task bar's 40 pixels kept free at the bottom, nothing else.
cat >"$home/.config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
  <focus><focusNew>yes</focusNew></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
EOF

session_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work" LANG=C.UTF-8)

# The X server chooses a free display itself and writes its number once it takes connections.
start xvfb Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display"
await "the X server" test -s "$work/display"
display=":$(head -n 1 "$work/display")"
session_env+=(DISPLAY="$display")

start openbox openbox --config-file "$home/.config/openbox/rc.xml"
# The window manager is up once it announces itself and has published the work area.
wm_ready() {
  env "${session_env[@]}" xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' &&
    env "${session_env[@]}" xprop -root _NET_WORKAREA | grep -q '0, 0, 1366, 728'
}
await "the window manager" wm_ready

# The test program in a process group of its own too, so that a run cut short ends it as well.
setsid env "${session_env[@]}" QT_QPA_PLATFORM=xcb "$program" "$@" &
tests=$!
groups+=("$tests")
wait "$tests"
status=$?
[ $status -eq 0 ] || fail "the test program failed (exit $status)"

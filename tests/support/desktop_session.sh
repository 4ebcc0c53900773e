#!/usr/bin/env bash
# Runs the test program given as the first argument on a desktop as a clerk's laptop has it: an
# X server (Xvfb) of 1366 by 768 pixels, a task bar along the bottom 40 pixels (a dock window that
# keeps them free, tests/support/taskbar.c, whose path KOVLU_TASKBAR gives), so the screen's
# available geometry is 1366 by 728, and a real window manager that gives every window a title bar
# and a frame: openbox, or the one KOVLU_DESKTOP_WM names (xfwm4, the window manager of a common
# desktop, which reads its settings from its daemon on a session bus of its own). Whatever fails
# to start fails the run, with the reason and the tools' own output.
set -uo pipefail

program=${1:?usage: desktop_session.sh TEST-PROGRAM [ARGS...]}
shift
patience=60 # seconds for each part of the session to come up (a busy machine is slow)

session="desktop session"
work=$(mktemp -d /tmp/kovlu-desktop.XXXXXX) || { echo "$session: no temporary folder" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

wm=${KOVLU_DESKTOP_WM:-openbox}
taskbar=${KOVLU_TASKBAR:-}
case "$wm" in
  openbox) tools=(openbox) ;;
  xfwm4) tools=(xfwm4 dbus-daemon) ;;
  *) fail "unknown window manager \"$wm\" (openbox or xfwm4)" ;;
esac
for tool in Xvfb xprop xwininfo setsid "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
done
[ -n "$taskbar" ] && [ -x "$taskbar" ] || fail "no task bar program: KOVLU_TASKBAR=\"$taskbar\" (the build makes it)"
mkdir -p /tmp/.X11-unix 2>/dev/null

home="$work/home"
run_dir="$work/run"
mkdir -p "$home/.config/openbox" "$run_dir" && chmod 700 "$run_dir" || fail "cannot make the session's folders"
# openbox's own settings: one desktop, and a new window takes the keys.
cat >"$home/.config/openbox/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <desktops><number>1</number></desktops>
  <focus><focusNew>yes</focusNew></focus>
  <placement><policy>Smart</policy></placement>
</openbox_config>
EOF

session_env=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$run_dir" TMPDIR="$work" LANG=C.UTF-8)

# The X server chooses a free display itself and writes its number once it takes connections.
start xvfb Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$work/display"
await "the X server" test -s "$work/display"
display=":$(head -n 1 "$work/display")"
session_env+=(DISPLAY="$display")

# The task bar comes before the window manager and is on the screen when the window manager
# starts, so that the window manager takes it in with the windows it finds at its start rather than
# from a request to map it that reaches it while it is still starting.
start taskbar "$taskbar" 40
bar_shown() {
  env "${session_env[@]}" xwininfo -name taskbar | grep -q 'Map State: IsViewable'
}
await "the task bar" bar_shown

if [ "$wm" = xfwm4 ]; then
  # The session bus starts xfwm4's settings daemon when xfwm4 first asks for it.
  bus="unix:path=$run_dir/bus"
  session_env+=(DBUS_SESSION_BUS_ADDRESS="$bus")
  start dbus dbus-daemon --session --address="$bus" --nofork --nopidfile
  await "the session bus" test -S "$run_dir/bus"
  start xfwm4 xfwm4 --compositor=off
else
  start openbox openbox --config-file "$home/.config/openbox/rc.xml"
fi
# The window manager is up once it announces itself; the work area is the screen less the task bar
# once the window manager has taken the bar in.
wm_up() {
  env "${session_env[@]}" xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}
await "the window manager ($wm)" wm_up
# What the root window last said is kept, for the failure's report.
work_area() {
  env "${session_env[@]}" xprop -root _NET_WORKAREA _NET_CLIENT_LIST _NET_SUPPORTING_WM_CHECK >"$work/root.log" 2>&1
  grep -q '_NET_WORKAREA(CARDINAL) = 0, 0, 1366, 728' "$work/root.log"
}
await "the work area beside the task bar" work_area

# The test program in a process group of its own too, so that a run cut short ends it as well.
setsid env "${session_env[@]}" QT_QPA_PLATFORM=xcb "$program" "$@" &
tests=$!
groups+=("$tests")
wait "$tests"
status=$?
[ $status -eq 0 ] || fail "the test program failed (exit $status)"

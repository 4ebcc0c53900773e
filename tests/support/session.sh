# The parts the test sessions share, sourced by each: the session's processes, each in a process
# group of its own and ended with the session; a failure that reports the tools' own output; a wait
# for a part of the session to come up. The sourcing script sets `session` (its name in messages),
# `work` (its folder, removed at the end) and `patience` (seconds), and `session_env` before it
# starts anything; `as_user` runs the processes as another user.

groups=() # process groups started here, each led by the process started
as_user=()
signal_groups() {
  local pid
  for pid in "${groups[@]}"; do
    kill -"$1" -- "-$pid" 2>/dev/null
  done
}
cleanup() {
  if [ ${#groups[@]} -gt 0 ]; then
    signal_groups TERM
    (sleep 5 && signal_groups KILL) &
    local reaper=$!
    wait "${groups[@]}" 2>/dev/null
    signal_groups KILL # what the leaders leave behind (a server they started)
    kill "$reaper" 2>/dev/null
    wait "$reaper" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "$session: $*" >&2
  for log in "$work"/*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log") (last lines)" >&2
    tail -n 40 "$log" >&2
  done
  exit 1
}

# Starts a process of the session in a process group of its own.
start() {
  local log=$1
  shift
  setsid "${as_user[@]}" env "${session_env[@]}" "$@" >"$work/$log.log" 2>&1 &
  groups+=($!)
}

# Waits until a command succeeds, at most `patience` seconds.
await() {
  local what=$1
  shift
  local deadline=$((SECONDS + patience))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "$what did not come up within ${patience}s"
    for pid in "${groups[@]}"; do
      kill -0 "$pid" 2>/dev/null || fail "$what: a process of the session has ended"
    done
    sleep 0.2
  done
}

#!/usr/bin/env bash
# scripts/with-display.sh gives the command a display with XSETTINGS, returns its exit status and
# ends what it left running (a background child, an orphaned grandchild, one in a session of its
# own that ignores SIGTERM), also when with-display.sh itself is stopped by SIGTERM; a process
# started beside it lives on.
#   with_display_test.sh [with-display.sh to test]
set -uo pipefail
runner=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/with-display.sh"}
work=$(mktemp -d)
# argv[0] of every process this test starts to outlive its command: those found are ours.
export LEFT_BEHIND="veld-left-behind-$$"
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# The pids in the given files that still run as one of ours.
still_running() {
    local file pid
    for file in "$@"; do
        pid=$(<"$file")
        [[ $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") == "$LEFT_BEHIND "* ]] && echo "$pid"
    done
}
cleanup() {
    local pids
    pids=$(still_running "$work"/*.pid "$work"/*/*.pid)
    [[ -n $pids ]] && kill -KILL $pids
    rm -rf "$work"
}
trap cleanup EXIT

# command <status|stay>: leaves three processes behind, then ends with that status or runs on.
cat >"$work/command" <<'COMMAND'
{ echo "DISPLAY=${DISPLAY:-}"; dump_xsettings; } >"$WORK/seen" 2>&1
leave() { echo "$BASHPID" >"$WORK/$1.pid"; exec -a "$LEFT_BEHIND" sleep 600 </dev/null >/dev/null 2>&1; }
export -f leave
leave child &
(leave grandchild &)
setsid -f bash -c 'trap "" TERM; leave session'
for _ in {1..100}; do
    [[ -s $WORK/child.pid && -s $WORK/grandchild.pid && -s $WORK/session.pid ]] && break
    sleep 0.05
done
[[ $1 == stay ]] && leave command
exit "$1"
COMMAND

# expect_all_ended <folder> <pid file names...>: each was started and none runs any more.
expect_all_ended() {
    local folder=$1 name left
    shift
    for name in "$@"; do
        [[ -s $folder/$name.pid ]] || fail "$name was not started ($(basename "$folder"))"
    done
    left=$(still_running "$folder"/*.pid)
    [[ -z $left ]] || fail "left running ($(basename "$folder")): pids ${left//$'\n'/ }"
}

(exec -a "$LEFT_BEHIND" sleep 600) &
echo $! >"$work/bystander.pid"
disown

# The command ends with status 7.
export WORK="$work/exit"
mkdir "$WORK"
"$runner" bash "$work/command" 7
status=$?
((status == 7)) || fail "with-display.sh returned $status, not the command's 7"
grep -q '^DISPLAY=:' "$WORK/seen" || fail "the command saw no display: $(cat "$WORK/seen")"
grep -qx 'Net/ThemeName "Adwaita"' "$WORK/seen" || fail "no XSETTINGS theme name: $(cat "$WORK/seen")"
expect_all_ended "$WORK" child grandchild session

# with-display.sh stopped by SIGTERM while the command runs.
export WORK="$work/signal"
mkdir "$WORK"
"$runner" bash "$work/command" stay &
runner_pid=$!
for _ in {1..300}; do
    [[ -s $WORK/command.pid ]] && break
    sleep 0.1
done
kill -TERM "$runner_pid"
wait "$runner_pid"
status=$?
((status == 143)) || fail "with-display.sh stopped by SIGTERM returned $status, not 143"
expect_all_ended "$WORK" child grandchild session command

[[ -n $(still_running "$work/bystander.pid") ]] || fail "a process started beside with-display.sh was ended"

((failures == 0)) || exit 1
echo "PASSED: the command's status returned, a display with XSETTINGS, nothing left running, also after SIGTERM"

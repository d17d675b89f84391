#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb, 1280x800, 24 bits) with the openbox window
# manager running, and returns the command's exit status. A framework host dies with an X
# BadAtom error when it opens a window on a display without a window manager.
#   scripts/with-display.sh <command> [arguments...]
set -uo pipefail

if (($# == 0)); then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi

if [[ -z ${VELD_WITH_DISPLAY_READY:-} ]]; then
    for tool in xvfb-run openbox xprop; do
        command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 127; }
    done
    # -a picks a free display number. When several runs start at once a display can still fail to
    # come up (or openbox cannot open it); that is retried, and the command runs once only: the
    # inner part marks that it got that far.
    for attempt in 1 2 3; do
        ready=$(mktemp -u)
        VELD_WITH_DISPLAY_READY=$ready xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"
        status=$?
        if [[ -e $ready ]]; then
            rm -f "$ready"
            exit "$status"
        fi
        echo "$0: the display did not come up (attempt $attempt)" >&2
    done
    exit 125
fi

# On the display now. openbox is ours: started here, stopped here; its configuration and log
# go to a folder of its own, not the user's.
ready=$VELD_WITH_DISPLAY_READY
unset VELD_WITH_DISPLAY_READY
wm_home=$(mktemp -d)
XDG_CONFIG_HOME="$wm_home" XDG_CACHE_HOME="$wm_home" openbox --sm-disable >"$wm_home/log" 2>&1 &
wm=$!

# Wait until it manages the screen (it announces itself on the root window).
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "$0: openbox did not start: $(cat "$wm_home/log")" >&2
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    rm -rf "$wm_home"
    exit 125
fi

touch "$ready"
"$@"
status=$?

kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$wm_home"
exit "$status"

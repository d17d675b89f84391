#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb, 1280x800, 24 bits) with the openbox window
# manager and an XSETTINGS manager running, and returns the command's exit status. A framework host
# dies with an X BadAtom error when it opens a window on a display without a window manager; and
# without XSETTINGS (theme name, scale) it forks gsettings to ask, a child that in a sanitizer build
# can hang before its exec, spinning for ever.
# Whatever the command leaves running (orphaned, or in a session of its own) is ended when it
# returns, and when this script is stopped by SIGTERM, SIGINT or SIGHUP.
#   scripts/with-display.sh [--no-window-manager] <command> [arguments...]
# --no-window-manager leaves openbox out, to see what a host does without one.
set -uo pipefail

options=()
if [[ ${1:-} == --no-window-manager ]]; then
    options=("$1")
    shift
fi
if (($# == 0)); then
    echo "usage: $0 [--no-window-manager] <command> [arguments...]" >&2
    exit 2
fi

if [[ -z ${VELD_WITH_DISPLAY_DIR:-} ]]; then
    for tool in xvfb-run openbox xprop xsettingsd dump_xsettings; do
        command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 127; }
    done

    # Everything started from here on carries this mark in its environment, whatever becomes of
    # its parent; that is how what is left behind is found. This shell itself does not carry it.
    mark="$$-$(date +%s%N)"
    marked() { grep -lsxzF "VELD_WITH_DISPLAY_MARK=$mark" /proc/[0-9]*/environ | cut -d/ -f3; }

    # SIGTERM to every marked process, up to 2 s to go, then SIGKILL.
    end_marked() {
        local pids
        pids=$(marked)
        [[ -n $pids ]] || return 0
        kill -TERM $pids 2>/dev/null
        for _ in {1..40}; do
            sleep 0.05
            pids=$(marked)
            [[ -n $pids ]] || return 0
        done
        for _ in {1..20}; do # again for any started meanwhile
            kill -KILL $pids 2>/dev/null
            sleep 0.05
            pids=$(marked)
            [[ -n $pids ]] || return 0
        done
        echo "$0: could not end $pids" >&2
    }

    # The run's folder: the inner part's files and the X authority file (a folder of xvfb-run's
    # own would stay behind when it is killed).
    work=$(mktemp -d)
    on_signal() {
        end_marked
        rm -rf "$work"
        trap - "$1"
        kill -"$1" $$
    }
    for signal in TERM INT HUP; do
        trap "on_signal $signal" "$signal"
    done

    # -a picks a free display number. When several runs start at once a display can still fail to
    # come up (or openbox cannot open it); that is retried, and the command runs once only: the
    # inner part marks that it got that far. In the background, so a signal is handled at once;
    # with the terminal's input and with SIGINT and SIGQUIT not ignored, as in the foreground.
    for attempt in 1 2 3; do
        dir="$work/$attempt"
        mkdir "$dir"
        (
            trap - INT QUIT
            export VELD_WITH_DISPLAY_MARK=$mark VELD_WITH_DISPLAY_DIR=$dir
            exec xvfb-run -a -f "$dir/Xauthority" -s "-screen 0 1280x800x24 -nolisten tcp" \
                "$0" "${options[@]}" "$@"
        ) <&0 &
        wait $!
        status=$?
        end_marked
        [[ -e $dir/ready ]] && break
        echo "$0: the display did not come up (attempt $attempt)" >&2
        status=125
    done
    rm -rf "$work"
    exit "$status"
fi

# On the display now, in a folder of the outer part's: openbox and xsettingsd are ours, started
# here and stopped here, with their configuration and logs in that folder, not the user's.
dir=$VELD_WITH_DISPLAY_DIR
unset VELD_WITH_DISPLAY_DIR

# comes_up <pid> <check...>: waits up to 5 s for the check to pass, while the process runs.
comes_up() {
    local pid=$1
    shift
    for _ in {1..100}; do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    "$@"
}
manages_screen() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
answers_settings() { dump_xsettings 2>/dev/null | grep -q '^Net/ThemeName '; }
helpers=()
stop_helpers() {
    kill "${helpers[@]}" 2>/dev/null
    wait "${helpers[@]}" 2>/dev/null
}
give_up() {
    echo "$0: $1 did not start: $(cat "$dir/$1.log")" >&2
    stop_helpers
    exit 125
}

if ((${#options[@]} == 0)); then
    XDG_CONFIG_HOME="$dir" XDG_CACHE_HOME="$dir" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    helpers+=($!)
    comes_up $! manages_screen || give_up openbox
fi

# A light theme and scale 1, as the framework finds on a desktop that states none.
printf '%s\n' 'Net/ThemeName "Adwaita"' 'Gdk/WindowScalingFactor 1' >"$dir/xsettingsd.conf"
xsettingsd -c "$dir/xsettingsd.conf" >"$dir/xsettingsd.log" 2>&1 &
helpers+=($!)
comes_up $! answers_settings || give_up xsettingsd

touch "$dir/ready"
"$@"
status=$?
stop_helpers
exit "$status"

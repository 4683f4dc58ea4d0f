# Sourced by the end-to-end cases whose compositor draws on a virtual X
# server of its own (its X11 back end): xdotool on that server plays the
# user, whose pointer and keys reach the compositor's output window.

# outer_x_start FOLDER [WIDTHxHEIGHT]: starts the X server on a number it
# takes itself; sets outer_display. Its screen (1300 x 1020 unless given) is
# larger than a 1280 x 1000 output at its top left.
outer_x_start() {
    local displayfile="$1/outer-display"
    Xvfb -displayfd 3 -screen 0 "${2:-1300x1020}x24" -nolisten tcp 3>"$displayfile" >"$1/xvfb.log" 2>&1 &
    outer_xvfb_pid=$!
    local _
    for _ in $(seq 1 300); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    [ -s "$displayfile" ] || { echo "the X server for the compositor did not start" >&2; return 1; }
    outer_display=:$(tr -d '[:space:]' <"$displayfile")
}

outer_x_stop() {
    if [ -n "${outer_xvfb_pid:-}" ]; then
        kill "$outer_xvfb_pid" 2>/dev/null || true
        wait "$outer_xvfb_pid" 2>/dev/null || true
        outer_xvfb_pid=
    fi
}

# lock_display_of PID: the X display whose lock file holds that pid (a
# compositor's Xwayland; the lowest when it holds more than one).
lock_display_of() {
    local lock number found=
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] || continue
        if [ "$(tr -d '[:space:]\0' <"$lock" 2>/dev/null)" = "$1" ]; then
            number=${lock#/tmp/.X}
            number=${number%-lock}
            if [ -z "$found" ] || [ "$number" -lt "$found" ]; then
                found=$number
            fi
        fi
    done
    if [ -n "$found" ]; then
        echo ":$found"
    fi
}

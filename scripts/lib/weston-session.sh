# Sourced by the end-to-end cases that run on a Wayland compositor: weston
# on a virtual X server of its own (weston's x11 back end, drawn in software),
# with Xwayland for X11 clients. xdotool on that X server plays the user:
# the pointer and keys reach weston's output window, and weston hands them
# to its clients as a seat's input.

# weston_session_start FOLDER: starts the X server and weston; sets
# WAYLAND_DISPLAY (a socket in XDG_RUNTIME_DIR, which must exist, mode
# 0700), outer_display (the X server weston draws on: screenshots and
# xdotool), xwayland_display (weston's Xwayland, for X11 clients) and
# weston_log. The output is 1280 x 1000 at the X server's top left; the X
# screen is larger, and weston_outside ("X Y") is a place on it beside
# the output.
weston_session_start() {
    local folder=$1
    weston_log="$folder/weston.log"
    local displayfile="$folder/outer-display"
    weston_outside="1290 1010"
    Xvfb -displayfd 3 -screen 0 1300x1020x24 -nolisten tcp 3>"$displayfile" >"$folder/xvfb.log" 2>&1 &
    weston_xvfb_pid=$!
    local _
    for _ in $(seq 1 300); do
        [ -s "$displayfile" ] && break
        sleep 0.1
    done
    [ -s "$displayfile" ] || { echo "the X server for weston did not start" >&2; return 1; }
    outer_display=:$(tr -d '[:space:]' <"$displayfile")

    local socket="velmar-wl-$$"
    DISPLAY=$outer_display weston --backend=x11-backend.so --use-pixman --width=1280 --height=1000 \
        --socket="$socket" --xwayland --idle-time=0 >"$weston_log" 2>&1 &
    weston_pid=$!
    # The Xwayland module comes up last; weston holds its lock file.
    for _ in $(seq 1 600); do
        xwayland_display=$(weston_xwayland_display)
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$xwayland_display" ] && break
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -S "$XDG_RUNTIME_DIR/$socket" ] || [ -z "$xwayland_display" ]; then
        echo "weston did not start; its log:" >&2
        cat "$weston_log" >&2
        return 1
    fi
    export WAYLAND_DISPLAY=$socket
}

# weston_headless_start FOLDER: weston's headless back end instead: no X
# server, no input devices at all (a seat without keyboard or pointer).
weston_headless_start() {
    weston_log="$1/weston.log"
    local socket="velmar-wl-$$"
    weston --backend=headless-backend.so --width=1280 --height=1000 --socket="$socket" --idle-time=0 \
        >"$weston_log" 2>&1 &
    weston_pid=$!
    local _
    for _ in $(seq 1 600); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q "desktop-shell" "$weston_log" && break
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
        echo "weston did not start; its log:" >&2
        cat "$weston_log" >&2
        return 1
    fi
    export WAYLAND_DISPLAY=$socket
}

# The X display of weston's Xwayland: the lock file that holds weston's pid.
weston_xwayland_display() {
    local lock
    for lock in /tmp/.X*-lock; do
        [ -f "$lock" ] || continue
        if [ "$(tr -d '[:space:]' <"$lock" 2>/dev/null)" = "$weston_pid" ]; then
            lock=${lock#/tmp/.X}
            echo ":${lock%-lock}"
            return
        fi
    done
}

weston_session_stop() {
    if [ -n "${weston_pid:-}" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    if [ -n "${weston_xvfb_pid:-}" ]; then
        kill "$weston_xvfb_pid" 2>/dev/null || true
        wait "$weston_xvfb_pid" 2>/dev/null || true
    fi
}

# weston_screenshot FILE: the whole output, as the user sees it.
weston_screenshot() {
    DISPLAY=$outer_display import -window root "$1"
}

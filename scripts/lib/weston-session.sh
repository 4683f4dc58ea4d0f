# Sourced by the end-to-end cases that run on a Wayland compositor: weston
# on a virtual X server of its own (weston's x11 back end, drawn in software),
# with Xwayland for X11 clients. xdotool on that X server plays the user:
# the pointer and keys reach weston's output window, and weston hands them
# to its clients as a seat's input.

source "$(dirname "${BASH_SOURCE[0]}")/outer-x.sh"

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
    weston_outside="1290 1010"
    outer_x_start "$folder" || return 1
    local socket="velmar-wl-$$" _
    DISPLAY=$outer_display weston --backend=x11-backend.so --use-pixman --width=1280 --height=1000 \
        --socket="$socket" --xwayland --idle-time=0 >"$weston_log" 2>&1 &
    weston_pid=$!
    # The Xwayland module comes up last; weston holds its lock file.
    for _ in $(seq 1 600); do
        xwayland_display=$(lock_display_of "$weston_pid")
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

weston_session_stop() {
    if [ -n "${weston_pid:-}" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    outer_x_stop
}

# weston_screenshot FILE: the whole output, as the user sees it.
weston_screenshot() {
    DISPLAY=$outer_display import -window root "$1"
}

#!/usr/bin/env bash
# End to end: the windows the picker opens open over it, on its monitor.
# mutter (GNOME) draws two monitors of 1280 x 1000 side by side on a virtual
# X server of its own, the primary one on the left; xdotool on that server
# plays the user. One case per call:
#   dialogs_e2e.sh BUILD_DIR CASE
# x11-host: the stand-in host's window on the right monitor of mutter's
#   Xwayland; the user opens, from the picker, the about box and from it
#   Qt's about box, the save dialog, the open dialog and through it the
#   message box of a file that is no palette. Each window must lie on the
#   right monitor, centred over the window it was opened from.
set -euo pipefail
build=$1
case_name=$2

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/e2e-case.sh"
source "$here/../../scripts/lib/desktop-session.sh"
e2e_case_folder "$build" velmar-dialogs-e2e
host_pid=
stop_all() {
    set +e
    [ -n "$host_pid" ] && kill -9 "$host_pid" 2>/dev/null
    desktop_stop
    [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
    echo "FAIL: dialogs e2e $case_name: $*" >&2
    echo "--- host stdout" >&2
    cat "$work/host.log" >&2 || true
    echo "--- host stderr (last lines)" >&2
    tail -n 30 "$work/host.err" >&2 || true
    exit 1
}

# The right monitor, in the X screen's coordinates.
monitor_left=1280
monitor_right=2559
monitor_bottom=999

mapfile -t seed < <(QT_QPA_PLATFORM=offscreen "$build/tools/settings-seed/velmar-settings-seed" 2>/dev/null)
read -r about_x about_y <<<"${seed[5]}"
read -r save_x save_y <<<"${seed[7]}"
read -r load_x load_y <<<"${seed[8]}"

desktop_monitors=2 desktop_start mutter "$work" || fail "mutter did not start"
unset DISPLAY
[ "$(DISPLAY=$xwayland_display xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] ||
    fail "mutter's Xwayland has not two monitors: $(DISPLAY=$xwayland_display xrandr --listmonitors)"

# click X Y: the pointer comes from outside mutter's stage, then clicks.
click() {
    DISPLAY=$outer_display xdotool mousemove 10 1010
    sleep 0.2
    DISPLAY=$outer_display xdotool mousemove "$1" "$2"
    sleep 0.3
    DISPLAY=$outer_display xdotool click 1
}

# place WINDOW: "X Y WIDTH HEIGHT" of an X11 window on mutter's Xwayland.
place() {
    DISPLAY=$xwayland_display xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}

# new_window PID KNOWN...: waits for a shown window of the process that is
# none of the known ones, and prints its id.
new_window() {
    local pid=$1 window _ w h
    shift
    for _ in $(seq 1 100); do
        for window in $(DISPLAY=$xwayland_display xdotool search --onlyvisible --all --pid "$pid" --class . 2>/dev/null); do
            case " $* " in *" $window "*) continue ;; esac
            # A window the manager manages: no native child, no tooltip.
            DISPLAY=$xwayland_display xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state" || continue
            read -r _ _ w h < <(place "$window")
            [ "$w" -ge 200 ] && [ "$h" -ge 100 ] || continue
            # Let the window manager place it.
            sleep 0.7
            echo "$window"
            return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# window_gone WINDOW: waits until the window is no longer shown.
window_gone() {
    local _
    for _ in $(seq 1 50); do
        DISPLAY=$xwayland_display xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
}

# over WHAT WINDOW UNDER: the window lies on the right monitor, its centre
# within a title bar's height of the centre of the window under it.
over() {
    local what=$1 x y w h ux uy uw uh
    read -r x y w h < <(place "$2")
    read -r ux uy uw uh < <(place "$3")
    echo "$what: ${w}x$h+$x+$y over ${uw}x$uh+$ux+$uy"
    [ "$x" -ge "$monitor_left" ] && [ $((x + w - 1)) -le "$monitor_right" ] && [ "$y" -ge 0 ] &&
        [ $((y + h - 1)) -le "$monitor_bottom" ] || fail "$what at ${w}x$h+$x+$y is not on the picker's monitor"
    local dx=$((x + w / 2 - ux - uw / 2)) dy=$((y + h / 2 - uy - uh / 2))
    [ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 60 ] ||
        fail "$what at ${w}x$h+$x+$y is not centred over ${uw}x$uh+$ux+$uy (off by $dx,$dy)"
}

# picker_of PID: waits for the 800 x 600 window of the process and prints
# its id.
picker_of() {
    local window _
    for _ in $(seq 1 600); do
        for window in $(DISPLAY=$xwayland_display xdotool search --onlyvisible --all --pid "$1" --class . 2>/dev/null); do
            if DISPLAY=$xwayland_display xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 800x600"; then
                sleep 0.5
                echo "$window"
                return 0
            fi
        done
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# escape WINDOW WHAT: Escape closes the window, which has the keyboard.
escape() {
    DISPLAY=$xwayland_display timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null || true
    DISPLAY=$outer_display xdotool key Escape
    window_gone "$1" || fail "Escape did not close $2"
}

case "$case_name" in
x11-host)
    DISPLAY=$xwayland_display "$build/tools/stand-in-host/velmar-stand-in-host" --key revit.selectcolor.button \
        --window-geometry 1000x700+1420+150 >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    picker=$(picker_of "$host_pid") || fail "no picker on mutter's Xwayland"
    known="$picker $(DISPLAY=$xwayland_display xdotool search --onlyvisible --all --pid "$host_pid" --class . | tr '\n' ' ')"
    read -r px py _ _ < <(place "$picker")
    [ "$px" -ge "$monitor_left" ] || fail "the picker opened at $px,$py, not on the host's monitor"

    click $((px + about_x)) $((py + about_y))
    about=$(new_window "$host_pid" $known) || fail "the about box did not open"
    over "the about box" "$about" "$picker"
    # Qt's about box, from the about box's own button at its bottom left.
    read -r ax ay _ ah < <(place "$about")
    click $((ax + 220)) $((ay + ah - 30))
    qt_about=$(new_window "$host_pid" $known "$about") || fail "Qt's about box did not open"
    over "Qt's about box" "$qt_about" "$about"
    escape "$qt_about" "Qt's about box"
    escape "$about" "the about box"

    click $((px + save_x)) $((py + save_y))
    dialog=$(new_window "$host_pid" $known) || fail "the save dialog did not open"
    over "the save dialog" "$dialog" "$picker"
    escape "$dialog" "the save dialog"

    # A file that is no palette: loading it brings a message box.
    printf 'no palette here\n' >"$work/broken.palette"
    click $((px + load_x)) $((py + load_y))
    dialog=$(new_window "$host_pid" $known) || fail "the open dialog did not open"
    over "the open dialog" "$dialog" "$picker"
    DISPLAY=$xwayland_display timeout 5 xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    DISPLAY=$outer_display xdotool type --delay 20 "$work/broken.palette"
    DISPLAY=$outer_display xdotool key Return
    window_gone "$dialog" || fail "the open dialog did not take the file"
    message=$(new_window "$host_pid" $known) || fail "no message box for a file that is no palette"
    over "the message box" "$message" "$picker"
    escape "$message" "the message box"

    DISPLAY=$xwayland_display timeout 5 xdotool windowactivate --sync "$picker" 2>/dev/null || true
    DISPLAY=$outer_display xdotool key Escape
    for _ in $(seq 1 100); do
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$host_pid" 2>/dev/null && fail "Escape did not close the picker"
    wait "$host_pid" || fail "the host ended with status $?"
    host_pid=
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "dialogs e2e $case_name: passed"

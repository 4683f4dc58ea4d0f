#!/usr/bin/env bash
# End to end on a Wayland compositor: weston drawing on a virtual X server of
# its own, with Xwayland; xdotool on that X server plays the user, whose
# pointer and keys reach the clients through weston's seat. The picker's
# window is found in screenshots by the title bar Qt draws on Wayland.
# One case per call:
#   wayland_e2e.sh BUILD_DIR CASE
# stand-in-escape, stand-in-close: the stand-in host, with no X display,
#   opens the picker on Wayland; the user closes it with Escape or the title
#   bar's close button; the host asks for its texts again and ends. Before
#   Escape, the picker holds still for 5 s under the moving pointer: one
#   committed geometry, the size limits sent a few times at most.
# stand-in-maximise: the user first clicks the picker's maximise button; the
#   picker comes back at its size and the host lives on.
# about-maximise: the same with the about box, opened from the picker, then
#   closed with Escape before the picker.
# nearest-maximise: the nearest-colour dialog, shown by the widget preview
#   over its picker as the picker opens it, then closed with Escape (the
#   host cannot reach it: it never hands the picker a colour to match).
# python-host: the ctypes host's picker on Wayland, closed with Escape.
# python-host-fork: the same picker, then a child forked by multiprocessing
#   calls both exports and gets 0, then the host's second picker opens on
#   the connection the child shared, and is closed with Escape.
# headless-stand-in, headless-python-host: weston's headless back end, a
#   seat without keyboard or pointer: the picker shows and stays open in
#   either host, which ends when it is asked to (SIGTERM) and not before.
# handed-socket: hosts started as a compositor starts its clients, with
#   their connection in WAYLAND_SOCKET: the start-up probe's text (the
#   variable gone afterwards, the client library took it), then the
#   stand-in host's picker with WAYLAND_DISPLAY naming no socket, closed
#   with Escape.
# x11-host: the stand-in host with its window on weston's Xwayland and
#   WAYLAND_DISPLAY set, as an X11 host on a Wayland desktop: the picker is
#   an X11 window transient for the host's.
# stand-in-maximise-key, about-maximise-key, x11-maximise-key,
#   x11-about-maximise-key: weston's own
#   maximise key (Super+Shift+M) instead of the button, on the picker and
#   the about box on Wayland, and on the X11 host's picker, which weston's
#   X window manager maximises whatever its size hints say: the window is
#   back at its size within a few seconds and the host lives on.
# sway-native, mutter-native, kwin-native: the stand-in host's picker on
#   sway, mutter (GNOME) or KWin (KDE Plasma), natively on Wayland: the
#   compositor is told a fixed 800 x 600 (with the frame Qt draws, where it
#   draws one) and sway floats the picker at that size on its output; the
#   picker holds still for 5 s under the moving pointer; sway's full-screen (its protocol request) or
#   mutter's and KWin's maximise key are undone within a few seconds with
#   no request loop; Escape closes the picker and the host lives.
# sway-x11, mutter-x11, kwin-x11: the same with the host's window on the
#   compositor's Xwayland: the picker is transient for it, at 800 x 600 on
#   screen, and the host window takes no click while the picker is open.
# boxes, sway-boxes, mutter-boxes, kwin-boxes: the widget preview's about
#   box, then its broken-palette message, over its picker: each holds still
#   for 5 s under the moving pointer (one committed geometry, a few size
#   limits at most), and the message, laid out anew with a longer text while
#   it shows, has the compositor told its new fixed size and takes it.
# sway-x11-select, mutter-x11-select, kwin-x11-select: the X11 host on the
#   compositor's Xwayland with a chip selected in My palette; the user
#   clicks the host's window, then straight away "Use this colour": the
#   chip's colour comes back. Not run by CTest on sway 1.7: sway sends
#   Xwayland the move's relative motion before it moves the pointer from the
#   host's surface to the picker's, and Xwayland 22.1 keeps that delta across
#   the leave and adds it after the enter, so the press reaches the X server
#   at the displaced place (the screen's corner here) and no X window under
#   the real pointer gets it. One pointer move on the picker first avoids it.
# compositor-pauses: the C host's picker, closed with Escape; then the host
#   stops weston, as a compositor that hangs, and asks for the text and a
#   second picker: the picker is refused within 5 s (it would wait on the
#   stopped compositor), the texts are answered, and the host lets weston go
#   on and ends with status 0.
# sway-about: the about box over the native picker on sway, floating at its
#   size; sway's full screen on it is undone; Escape closes both.
set -euo pipefail
build=$1
case_name=$2
# A watchdog that names the case: the case runs under timeout, and its own
# exit trap stops the compositor and the host.
watchdog=240
if [ -z "${VELMAR_WAYLAND_WATCHED:-}" ]; then
    status=0
    VELMAR_WAYLAND_WATCHED=1 timeout -k 20 "$watchdog" bash "$0" "$@" || status=$?
    [ "$status" = 124 ] && echo "wayland e2e $case_name: the watchdog stopped the case after $watchdog s" >&2
    exit "$status"
fi

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/e2e-case.sh"
source "$here/../../scripts/lib/weston-session.sh"
source "$here/../../scripts/lib/desktop-session.sh"
e2e_case_folder "$build" velmar-wayland-e2e
host_pid=
stop_all() {
    set +e
    [ -n "$host_pid" ] && kill -9 "$host_pid" 2>/dev/null
    # A compositor a case stopped ends only once it goes on.
    [ -n "${weston_pid:-}" ] && kill -CONT "$weston_pid" 2>/dev/null
    weston_session_stop
    desktop_stop
    [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 143' TERM

# In a sanitizer build, LeakSanitizer's exit-time scan of a host process
# crashes in its own tracer; leaks are checked by the in-process suites.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Python is not built with the sanitizer: its runtime must come first.
python_host_preload=$(ldd "$build/addon/libchromary_revit.so" 2>/dev/null | awk '/libasan/ {print $3}')

mapfile -t seed < <(QT_QPA_PLATFORM=offscreen "$build/tools/settings-seed/velmar-settings-seed" 2>/dev/null)
read -r about_x about_y <<<"${seed[5]}"

fail() {
    echo "FAIL: wayland e2e $case_name: $*" >&2
    echo "--- host stdout" >&2
    cat "$work/host.log" >&2 || true
    echo "--- host stderr (last lines)" >&2
    tail -n 30 "$work/host.err" >&2 || true
    [ -n "${E2E_KEEP:-}" ] && echo "screenshots and logs kept in $work" >&2
    exit 1
}

case "$case_name" in
headless-*) weston_headless_start "$work" || fail "weston did not start" ;;
sway-* | mutter-* | kwin-*)
    desktop_start "${case_name%%-*}" "$work" || fail "${case_name%%-*} did not start"
    # Its output at the X server's top left.
    weston_outside="1290 1010"
    ;;
*) weston_session_start "$work" || fail "weston did not start" ;;
esac
unset DISPLAY
shot=0

# find_window CONTENT_WIDTH: sets frame_left frame_top close_x close_y
# max_x max_y from a new screenshot; fails when the window is not there.
find_window() {
    shot=$((shot + 1))
    weston_screenshot "$work/shot$shot.png"
    local found
    found=$(python3 "$here/weston_window.py" "$work/shot$shot.png" "$1") || return 1
    read -r frame_left frame_top _ <<<"$(sed -n 1p <<<"$found")"
    read -r _ close_x close_y <<<"$(sed -n 2p <<<"$found")"
    read -r _ max_x max_y <<<"$(sed -n 3p <<<"$found")"
}

# wait_window CONTENT_WIDTH WHAT: waits for the window while the host lives.
wait_window() {
    local _
    for _ in $(seq 1 200); do
        find_window "$1" && return 0
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended before $2 showed"
        sleep 0.5
    done
    fail "$2 did not show"
}

# The host ends on its own (the last picker call done), within a minute.
wait_host_end() {
    local _
    for _ in $(seq 1 600); do
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$host_pid" 2>/dev/null && fail "$1"
    local status=0
    wait "$host_pid" || status=$?
    host_pid=
    [ "$status" = 0 ] || fail "the host ended with status $status"
}

# point X Y: moves the pointer there from beside weston's output. weston's
# x11 back end moves its own pointer by the difference between X motions,
# from a start it may have missed (it then clicks at a stale place); it
# takes the place as it is only when the pointer enters its window.
point() {
    DISPLAY=$outer_display xdotool mousemove $weston_outside
    sleep 0.2
    DISPLAY=$outer_display xdotool mousemove "$1" "$2"
    sleep 0.3
}

# click X Y on weston's output.
click() {
    point "$1" "$2"
    DISPLAY=$outer_display xdotool click 1
}

# press KEY with the pointer over the window found last (the key goes to the
# window weston gave the keyboard).
press() {
    point $((frame_left + 200)) $((frame_top + 200))
    DISPLAY=$outer_display xdotool key "$1"
}

# maximise HOW CONTENT_WIDTH CONTENT_HEIGHT WHAT: maximises the window found
# last, by a click on its maximise button (HOW button) or by weston's own
# key, Super+Shift+M (HOW key), has it repaint, and waits until the window
# has asked to be restored and is fixed at its size again (Qt's protocol
# log) and shows at that size, or the host ended.
maximise() {
    local how=$1
    shift
    local before
    before=$(wc -l <"$work/host.err")
    local _ configured=
    # Once the compositor has configured the window's new state, a repaint
    # makes the window commit a size to it: focus moves back with Shift+Tab
    # (Tab from the cards would reach the search field, which takes Escape).
    case "$how" in
    button) click "$max_x" "$max_y" ;;
    key) press super+shift+m ;;
    esac
    for _ in $(seq 1 300); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the $how maximised $3"
        if tail -n +"$before" "$work/host.err" | grep -q "xdg_toplevel@[0-9]*\.configure([1-9]"; then
            configured=1
            break
        fi
        sleep 0.1
    done
    [ -n "$configured" ] || fail "the maximise $how of $3 configured nothing"
    DISPLAY=$outer_display xdotool key shift+Tab
    # Back within a few seconds.
    local restored=
    for _ in $(seq 1 100); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the $how maximised $3"
        if tail -n +"$before" "$work/host.err" |
            awk -v size="set_max_size($(($1 + grow_width)), $(($2 + grow_height)))" '/unset_maximized/ {u = 1} u && index($0, size) {f = 1} END {exit !f}'; then
            restored=1
            break
        fi
        sleep 0.1
    done
    [ -n "$restored" ] || fail "$3 was not fixed at its size again within 10 s after the $how maximised it"
    for _ in $(seq 1 20); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the $how maximised $3"
        find_window "$1" && return 0
        sleep 0.25
    done
    fail "$3 does not show at its size within 5 s after the $how maximised it"
}

# x11_maximise_key WINDOW WIDTH HEIGHT WHAT: weston's maximise key (or
# another desktop's enlargement) on an X11 window of the host on Xwayland,
# whose screen is the compositor's output; the window must grow (where the
# compositor lets it), then be back at its size and place within a few
# seconds.
x11_maximise_key() {
    local window=$1 width=$2 height=$3 what=$4 X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(DISPLAY=$xwayland_display xdotool getwindowgeometry --shell "$window")"
    local place="$X,$Y"
    # The sizes the window is given, as they come.
    DISPLAY=$xwayland_display xev -id "$window" -event structure >"$work/structure" 2>/dev/null &
    local spy_pid=$!
    sleep 0.3
    if [ -n "${desktop_name:-}" ]; then
        desktop_enlarge $((X + width / 2)) $((Y + height / 2)) "$window"
    else
        point $((X + width / 2)) $((Y + height / 2))
        DISPLAY=$outer_display xdotool key super+shift+m
    fi
    enlarged() {
        sed -n "s/.* width \([0-9]*\), height \([0-9]*\),.*/\1 \2/p" "$work/structure" |
            awk -v w="$width" -v h="$height" '$1 > w || $2 > h {f = 1} END {exit !f}'
    }
    local _
    for _ in $(seq 1 100); do
        enlarged && break
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the key maximised $what"
        sleep 0.1
    done
    # mutter and KWin offer no maximise to a window of fixed size.
    case "${desktop_name:-}" in
    mutter | kwin) sleep 1 ;;
    *) enlarged || fail "the key did not maximise $what" ;;
    esac
    # Back within a few seconds.
    local back=
    for _ in $(seq 1 50); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after the key maximised $what"
        if DISPLAY=$xwayland_display xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: ${width}x$height"; then
            back=1
            break
        fi
        sleep 0.1
    done
    kill "$spy_pid" 2>/dev/null || true
    [ -n "$back" ] || fail "$what is not back at ${width}x$height within 5 s: $(DISPLAY=$xwayland_display xdotool getwindowgeometry "$window" 2>&1 | grep Geometry)"
    eval "$(DISPLAY=$xwayland_display xdotool getwindowgeometry --shell "$window")"
    [ "$X,$Y" = "$place" ] || fail "$what is back at $X,$Y, not $place"
}

# wait_shown: waits until the host's window is configured and shown and the
# event loop has turned after it (Qt's protocol log).
wait_shown() {
    local _ status
    for _ in $(seq 1 1200); do
        awk '/ack_configure/ {a = 1} a && /wl_callback@[0-9]+\.done/ {f = 1} END {exit !f}' "$work/host.err" && break
        if ! kill -0 "$host_pid" 2>/dev/null; then
            status=0
            wait "$host_pid" || status=$?
            host_pid=
            fail "the host ended with status $status before its picker showed"
        fi
        sleep 0.1
    done
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended while its picker showed"
    grep -q "ack_configure" "$work/host.err" || fail "the picker did not show"
}

# check_transient: the picker ($picker, on Xwayland) is transient for the
# host's window; sets host_window.
check_transient() {
    host_window=$(sed -n "s/^host window: //p" "$work/host.log")
    local transient
    transient=$(DISPLAY=$xwayland_display xprop -id "$picker" WM_TRANSIENT_FOR | sed -n "s/.*window id # //p")
    [ "$((transient))" = "$((host_window))" ] || fail "the picker is transient for ${transient:-nothing}, not $host_window"
}

# x11_place WINDOW: "X Y WIDTH HEIGHT" of an X window on Xwayland, on its root.
x11_place() {
    DISPLAY=$xwayland_display xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}'
}

# click_host_window: three clicks on the host window, beside the picker, as
# the user makes them through the compositor.
click_host_window() {
    local x y _
    read -r x y _ < <(x11_place "$host_window")
    point $((x + 40)) $((y + 40))
    for _ in 1 2 3; do
        DISPLAY=$outer_display xdotool click 1
        sleep 0.1
    done
}

# told_fixed WIDTH HEIGHT: the compositor was last told that the window's
# size is fixed at that (Qt's protocol log).
told_fixed() {
    local size="($1, $2)"
    [ "$(grep -o 'set_min_size([0-9]*, [0-9]*)' "$work/host.err" | tail -n 1)" = "set_min_size$size" ] &&
        [ "$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$work/host.err" | tail -n 1)" = "set_max_size$size" ]
}

# The frame Qt draws around its windows where the compositor draws none
# (weston, mutter): the compositor reads sizes with it ("WIDTH HEIGHT").
case "$case_name" in
sway-* | kwin-*) frame_grow="0 0" ;;
*) frame_grow="6 33" ;;
esac
read -r grow_width grow_height <<<"$frame_grow"

# wiggle LEFT TOP RIGHT BOTTOM SECONDS: the pointer moves to and fro over
# that rectangle of the output for that long, as a hand does.
wiggle() {
    local left=$1 top=$2 right=$3 bottom=$4 end x y step=0
    end=$(($(date +%s%N) + $5 * 1000000000))
    while [ "$(date +%s%N)" -lt "$end" ]; do
        step=$((step + 1))
        x=$((left + (step * 37) % (right - left)))
        y=$((top + (step * 23) % (bottom - top)))
        DISPLAY=$outer_display xdotool mousemove "$x" "$y"
        sleep 0.05
    done
}

# holds_still WHAT LEFT TOP RIGHT BOTTOM [WIDTH HEIGHT]: over 5 s with the
# pointer moving over that rectangle, each window commits one geometry (the
# given content size with Qt's frame, when given) and the size limits are
# sent a handful of times at most, not at each frame (Qt's protocol log).
# A window of that size is among those that commit.
holds_still() {
    local what=$1 before summary
    before=$(wc -l <"$work/host.err")
    wiggle "$2" "$3" "$4" "$5" 5
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended while the pointer moved over $what"
    summary=$(tail -n +"$((before + 1))" "$work/host.err" | awk -v want="${6:+$(($6 + grow_width)), $(($7 + grow_height))}" '
        match($0, /xdg_surface@[0-9]+\.set_window_geometry\([0-9]+, [0-9]+, [0-9]+, [0-9]+\)/) {
            call = substr($0, RSTART, RLENGTH)
            id = call; sub(/\..*/, "", id)
            size = call; sub(/.*\([0-9]+, [0-9]+, /, "", size); sub(/\)/, "", size)
            if (!((id, size) in seen)) { seen[id, size] = 1; sizes[id] = sizes[id] " " size; count[id]++ }
            # Another window of the host (the picker under a box) may
            # commit its own size.
            committed = committed " " size
            if (size == want) found = 1
        }
        /-> xdg_toplevel@[0-9]+\.set_min_size/ { limits++ }
        END {
            bad = 0
            for (id in count) if (count[id] > 1) { printf "%s took%s; ", id, sizes[id]; bad = 1 }
            if (want != "" && committed != "" && !found) { printf "geometries%s, not %s; ", committed, want; bad = 1 }
            if (limits > 4) { printf "%d size limits sent; ", limits; bad = 1 }
            exit bad
        }') || fail "$what does not hold still under the moving pointer: $summary"
}

# wait_toplevels COUNT WHAT: waits until that many toplevels of the host
# have been configured and a second has passed.
wait_toplevels() {
    local _
    for _ in $(seq 1 300); do
        [ "$(grep -oE "xdg_toplevel@[0-9]+\.configure\(" "$work/host.err" | sort -u | wc -l)" -ge "$1" ] && break
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended before $2 showed"
        sleep 0.1
    done
    [ "$(grep -oE "xdg_toplevel@[0-9]+\.configure\(" "$work/host.err" | sort -u | wc -l)" -ge "$1" ] || fail "$2 did not show"
    sleep 1
}

# sway_floating PID WIDTH HEIGHT [X_WINDOW]: sway floats the window at that
# size, not full screen, wholly on its output.
sway_floating() {
    local type width height x y full output_width output_height _
    read -r type width height x y full output_width output_height _ < <(desktop_tree_window "$1" "${4:-0}" |
        awk -v w="$2" -v h="$3" '$2 == w && $3 == h' | head -n 1) || return 1
    [ "$type" = floating_con ] && [ "$width" = "$2" ] && [ "$height" = "$3" ] && [ "$full" = 0 ] &&
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$output_width" ] && [ $((y + height)) -le "$output_height" ]
}

# desktop_enlarge X Y [X_WINDOW [WIDTH]]: the compositor's own enlargement
# of the window at X Y on its output (on sway: the host's window of that X11
# id, 0 for a Wayland one, and that width): sway's full screen (its protocol request, as
# its key sends it), mutter's and KWin's maximise key.
desktop_enlarge() {
    case "$desktop_name" in
    sway)
        local id
        id=$(desktop_tree_window "$host_pid" "${3:-0}" | awk -v w="${4:-0}" 'w == 0 || $2 == w {print $NF}' | head -n 1)
        swaymsg "[con_id=$id] fullscreen enable" >/dev/null
        ;;
    mutter)
        point "$1" "$2"
        DISPLAY=$outer_display xdotool key super+Up
        ;;
    kwin)
        point "$1" "$2"
        DISPLAY=$outer_display xdotool key super+Prior
        ;;
    esac
}

# Qt's protocol log (WAYLAND_DEBUG) keeps only the lines the cases wait on,
# with the host's own messages: a picker that repaints writes much.
protocol_lines() {
    grep --line-buffered -E '^[^[]|maximized|fullscreen|configure|set_m(in|ax)_size|set_window_geometry|callback@[0-9]+\.done|error' \
        >"$work/host.err"
}

expect_line() {
    grep -qxF -- "$1" "$work/host.log" || fail "the host did not print: $1"
}

# handover PROGRAM ARGUMENTS...: runs the program with a connection to
# weston of its own in WAYLAND_SOCKET, as a compositor starts a client.
handover() {
    python3 -c '
import os, socket, sys
connection = socket.socket(socket.AF_UNIX)
connection.connect(sys.argv[1])
fd = connection.detach()
os.set_inheritable(fd, True)
os.environ["WAYLAND_SOCKET"] = str(fd)
os.execv(sys.argv[2], sys.argv[2:])' "$XDG_RUNTIME_DIR/$weston_socket" "$@"
}
weston_socket=$WAYLAND_DISPLAY

host=$build/tools/stand-in-host/velmar-stand-in-host
case "$case_name" in
stand-in-escape | stand-in-close | stand-in-maximise | about-maximise | stand-in-maximise-key | about-maximise-key)
    how=button
    [ "${case_name%-key}" = "$case_name" ] || how=key
    case "$case_name" in
    stand-in-escape | *-maximise | *-maximise-key) export WAYLAND_DEBUG=1 ;;
    esac
    "$host" --no-window --texts-after-each-call --key revit.selectcolor.button >"$work/host.log" 2> >(protocol_lines) &
    host_pid=$!
    wait_window 800 "the picker"
    case "$case_name" in
    stand-in-escape)
        holds_still "the picker" $((frame_left + 20)) $((frame_top + 5)) $((frame_left + 780)) $((frame_top + 600)) 800 600
        press Escape
        ;;
    stand-in-close) click "$close_x" "$close_y" ;;
    stand-in-maximise | stand-in-maximise-key)
        maximise "$how" 800 600 "the picker"
        press Escape
        ;;
    about-maximise | about-maximise-key)
        click $((frame_left + 3 + about_x)) $((frame_top + 29 + about_y))
        wait_window 680 "the about box"
        maximise "$how" 680 480 "the about box"
        press Escape
        # The picker again, alone.
        for _ in $(seq 1 100); do
            find_window 680 || break
            sleep 0.3
        done
        find_window 800 || fail "the picker is gone with the about box"
        press Escape
        ;;
    esac
    wait_host_end "the picker stayed open"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "caller bytes: intact"
    expect_line "record: unchanged"
    text=$(sed -n "s/^GetLocalizedString revit.selectcolor.button: 1: //p" "$work/host.log")
    [ -n "$text" ] || fail "the host got no text before the picker"
    expect_line "after call 1: GetLocalizedString revit.selectcolor.button: 1: $text"
    ;;
nearest-maximise)
    export WAYLAND_DEBUG=1
    "$build/tools/widget-preview/velmar-widget-preview" nearestdialog >"$work/host.log" 2> >(protocol_lines) &
    host_pid=$!
    wait_window 320 "the nearest-colour dialog"
    maximise button 320 200 "the nearest-colour dialog"
    press Escape
    # The preview's picker stays; the dialog goes.
    for _ in $(seq 1 100); do
        find_window 320 || break
        sleep 0.3
    done
    find_window 320 && fail "the nearest-colour dialog stayed open"
    kill -0 "$host_pid" 2>/dev/null || fail "the preview ended with the nearest-colour dialog"
    ;;
headless-stand-in | headless-python-host)
    # Qt's protocol log tells when the picker is configured and shown and
    # the event loop has turned after it.
    export WAYLAND_DEBUG=1
    if [ "$case_name" = headless-stand-in ]; then
        "$host" --no-window --key revit.selectcolor.button >"$work/host.log" 2> >(protocol_lines) &
    else
        LD_PRELOAD=$python_host_preload python3 "$here/../bridge/hosts/ctypes-host.py" "$build/addon/libchromary_revit.so" revit.selectcolor.button \
            picker >"$work/host.log" 2> >(protocol_lines) &
    fi
    host_pid=$!
    wait_shown
    grep -q "^ShowPickerDialog" "$work/host.log" && fail "the picker returned on its own"
    grep -q "^main picker" "$work/host.log" && fail "the picker returned on its own"
    # The host is asked to end: it ends by that request, nothing else.
    kill -TERM "$host_pid"
    status=0
    wait "$host_pid" || status=$?
    host_pid=
    [ "$status" = 143 ] || fail "the host asked to end ended with status $status"
    grep -qiE "protocol error|fatal error" "$work/host.err" && fail "the host met a protocol error"
    ;;
python-host)
    LD_PRELOAD=$python_host_preload python3 "$here/../bridge/hosts/ctypes-host.py" "$build/addon/libchromary_revit.so" revit.selectcolor.button picker \
        >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    wait_window 800 "the picker"
    press Escape
    wait_host_end "the picker stayed open"
    expect_line "main picker: 1 record unchanged"
    grep -qE "^main text: 1 .+" "$work/host.log" || fail "the host got no text after the picker"
    expect_line "host locale: kept"
    ;;
compositor-pauses)
    "$build/tests/bridge/velmar-host-probe" "$build/addon/libchromary_revit.so" revit.selectcolor.button \
        --server-pauses "$weston_pid" >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    wait_window 800 "the first picker"
    press Escape
    for _ in $(seq 1 200); do
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$host_pid" 2>/dev/null; then
        # The second picker waits on the stopped compositor: the user gets
        # it once the compositor goes on.
        kill -CONT "$weston_pid"
        wait_window 800 "the second picker"
        press Escape
        wait_host_end "the second picker stayed open"
        fail "the second picker opened while the compositor did not answer"
    fi
    wait_host_end "the host did not end"
    for line in "first ShowPickerDialog: 1" "X server stopped" "GetLocalizedString: 1" \
        "second ShowPickerDialog: 0" "second ShowPickerDialog record: unchanged" \
        "second ShowPickerDialog within 5 s: yes" "X server goes on" "again GetLocalizedString: 1"; do
        expect_line "$line"
    done
    [ -s "$work/host.err" ] && fail "the host wrote on its standard error: $(head -c 500 "$work/host.err")"
    ;;
handed-socket)
    handover "$build/tests/bridge/velmar-host-probe" "$build/addon/libchromary_revit.so" revit.selectcolor.button \
        --within 10000 --wayland-socket given >"$work/host.log" 2>"$work/host.err" ||
        fail "the start-up probe ended with status $?"
    grep -q "took" "$work/host.log" && fail "the start-up probe's call took longer than 10 s"
    expect_line "GetLocalizedString: 1"
    expect_line "WAYLAND_SOCKET after: unset"
    WAYLAND_DISPLAY=velmar-no-such-socket handover "$host" --no-window --texts-after-each-call \
        --key revit.selectcolor.button >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    wait_window 800 "the picker"
    press Escape
    wait_host_end "the picker stayed open"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "record: unchanged"
    text=$(sed -n "s/^GetLocalizedString revit.selectcolor.button: 1: //p" "$work/host.log")
    [ -n "$text" ] || fail "the host got no text before the picker"
    expect_line "after call 1: GetLocalizedString revit.selectcolor.button: 1: $text"
    ;;
python-host-fork)
    LD_PRELOAD=$python_host_preload python3 "$here/../bridge/hosts/ctypes-host.py" "$build/addon/libchromary_revit.so" revit.selectcolor.button fork \
        >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    wait_window 800 "the first picker"
    press Escape
    for _ in $(seq 1 300); do
        grep -q "^child exit: " "$work/host.log" && break
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended before its child did"
        sleep 0.1
    done
    expect_line "child exit: 0"
    wait_window 800 "the second picker"
    press Escape
    wait_host_end "the second picker stayed open"
    expect_line "parent picker: 1 record unchanged"
    expect_line "child text: 0 unchanged"
    expect_line "child picker: 0 record unchanged"
    [ "$(grep -cxF "parent picker: 1 record unchanged" "$work/host.log")" = 2 ] || fail "the host did not get two pickers"
    [ "$(grep -cE "^parent text: 1 .+" "$work/host.log")" = 2 ] || fail "the host did not get its texts"
    ;;
x11-host | x11-maximise-key | x11-about-maximise-key)
    DISPLAY=$xwayland_display "$host" --key revit.selectcolor.button >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    for _ in $(seq 1 30); do
        picker=$(DISPLAY=$xwayland_display timeout 5 bash "$here/../../scripts/lib/picker-window.sh" "$host_pid" 2>/dev/null) && break
        # A picker on Wayland instead is a wrong choice of platform.
        find_window 800 && fail "the picker opened on Wayland, not on the host's X server"
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended before its picker showed"
    done
    [ -n "${picker:-}" ] || fail "no picker on the host's X server"
    check_transient
    case "$case_name" in
    x11-maximise-key) x11_maximise_key "$picker" 800 600 "the picker" ;;
    x11-about-maximise-key)
        DISPLAY=$xwayland_display xdotool mousemove --window "$picker" "$about_x" "$about_y" click 1
        about=
        for _ in $(seq 1 100); do
            for window in $(DISPLAY=$xwayland_display xdotool search --onlyvisible --all --pid "$host_pid" --class chromary 2>/dev/null); do
                DISPLAY=$xwayland_display xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 680x480" &&
                    about=$window
            done
            [ -n "$about" ] && break
            sleep 0.1
        done
        [ -n "$about" ] || fail "the about box did not show"
        sleep 0.5
        x11_maximise_key "$about" 680 480 "the about box"
        DISPLAY=$xwayland_display xdotool windowfocus --sync "$about" key Escape
        for _ in $(seq 1 50); do
            DISPLAY=$xwayland_display xwininfo -id "$about" 2>/dev/null | grep -q "IsViewable" || break
            sleep 0.1
        done
        DISPLAY=$xwayland_display xwininfo -id "$about" 2>/dev/null | grep -q "IsViewable" && fail "the about box stayed open"
        ;;
    esac
    if [ "$case_name" = x11-host ]; then
        DISPLAY=$xwayland_display xdotool windowfocus --sync "$picker" key Escape
    else
        # weston gives the keyboard on as it sees fit after a window goes
        # or shrinks back: a click on the tab bar's empty end gives it to the
        # picker (the status line's motto is a link, whose page would open).
        read -r picker_x picker_y < <(DISPLAY=$xwayland_display xwininfo -id "$picker" |
            awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2} END {print x + 0, y + 0}')
        for _ in 1 2 3; do
            click $((picker_x + 700)) $((picker_y + 86))
            sleep 0.3
            DISPLAY=$outer_display xdotool key Escape
            timeout 3 tail --pid="$host_pid" -f /dev/null && break
        done
    fi
    wait_host_end "the picker stayed open"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "record: unchanged"
    ;;
sway-native | mutter-native | kwin-native)
    export WAYLAND_DEBUG=1
    "$host" --no-window --texts-after-each-call --key revit.selectcolor.button >"$work/host.log" 2> >(protocol_lines) &
    host_pid=$!
    wait_shown
    # The picker lies over the output's middle; the pointer crosses its title
    # bar too, where Qt draws one.
    holds_still "the picker" 300 190 980 780 800 600
    told_fixed $((800 + grow_width)) $((600 + grow_height)) || fail "$desktop_name was not told that the picker's size is fixed"
    if [ "$desktop_name" = sway ]; then
        for _ in $(seq 1 20); do
            sway_floating "$host_pid" 800 600 && break
            sleep 0.1
        done
        sway_floating "$host_pid" 800 600 || fail "sway does not float the picker at 800 x 600: $(desktop_tree_window "$host_pid")"
    fi
    # The window's geometry takes in the frame Qt draws where the compositor
    # draws none (mutter).
    geometry="$((800 + grow_width)), $((600 + grow_height))"
    before=$(wc -l <"$work/host.err")
    # The picker lies over the output's middle.
    desktop_enlarge 500 380
    if [ "$desktop_name" = sway ]; then
        for _ in $(seq 1 50); do
            tail -n +"$before" "$work/host.err" | grep -q "xdg_toplevel@[0-9]*\.configure([1-9]" && break
            sleep 0.1
        done
        tail -n +"$before" "$work/host.err" | grep -q "xdg_toplevel@[0-9]*\.configure([1-9]" ||
            fail "sway's full screen configured nothing"
    fi
    # Back within a few seconds, and no more requests after.
    back=
    for _ in $(seq 1 50); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after $desktop_name enlarged the picker"
        if told_fixed $((800 + grow_width)) $((600 + grow_height)) && grep -o 'set_window_geometry([0-9, ]*)' "$work/host.err" | tail -n 1 | grep -q ", $geometry)$" &&
            { [ "$desktop_name" != sway ] || sway_floating "$host_pid" 800 600; }; then
            back=1
            break
        fi
        sleep 0.1
    done
    [ -n "$back" ] || fail "the picker is not back at 800 x 600 within 5 s after $desktop_name enlarged it"
    sleep 2
    requests=$(tail -n +"$before" "$work/host.err" | grep -cE -- "-> xdg_toplevel@[0-9]+\.(unset|set)_(maximized|fullscreen)" || true)
    [ "$requests" -le 10 ] || fail "$requests state requests after one enlargement"
    told_fixed $((800 + grow_width)) $((600 + grow_height)) ||
        fail "$desktop_name was not told that the picker's size is fixed after the enlargement"
    point 500 380
    DISPLAY=$outer_display xdotool key Escape
    wait_host_end "the picker stayed open"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "record: unchanged"
    grep -qiE "protocol error|fatal error" "$work/host.err" && fail "the host met a protocol error"
    ;;
boxes | sway-boxes | mutter-boxes | kwin-boxes)
    # The about box and the broken-palette message over the widget preview's
    # picker hold still under the moving pointer; the message, laid out
    # anew while it shows, has the compositor told its new size.
    export WAYLAND_DEBUG=1
    preview=$build/tools/widget-preview/velmar-widget-preview
    # The boxes lie over the picker, which lies over the output's middle; the
    # pointer crosses their title bars too.
    area="300 190 980 780"
    "$preview" aboutbox >"$work/host.log" 2> >(protocol_lines) &
    host_pid=$!
    wait_toplevels 2 "the about box"
    if [ "$case_name" = boxes ]; then
        find_window 800 || fail "the picker is not to be seen under the about box"
        area="$((frame_left + 20)) $((frame_top + 5)) $((frame_left + 780)) $((frame_top + 600))"
    fi
    # shellcheck disable=SC2086
    holds_still "the about box" $area 680 480
    told_fixed $((680 + grow_width)) $((480 + grow_height)) || fail "the compositor was not told the about box's size"
    kill "$host_pid"
    wait "$host_pid" || true
    host_pid=
    # The first log aside: its filter may still write its last lines.
    mv "$work/host.err" "$work/about.err"
    "$preview" palettemessage-relayout >"$work/host.log" 2> >(protocol_lines) &
    host_pid=$!
    wait_toplevels 2 "the palette message"
    # shellcheck disable=SC2086
    holds_still "the palette message" $area
    for _ in $(seq 1 100); do
        grep -q "^message box laid out anew: " "$work/host.log" && break
        kill -0 "$host_pid" 2>/dev/null || fail "the preview ended before the message was laid out anew"
        sleep 0.1
    done
    read -r width height < <(sed -n "s/^message box laid out anew: //p" "$work/host.log")
    [ -n "${height:-}" ] || fail "the message was not laid out anew"
    sleep 1
    told_fixed $((width + grow_width)) $((height + grow_height)) ||
        fail "the compositor was not told the message's new size $width x $height: $(grep -oE 'set_m(in|ax)_size\([0-9, ]*\)' "$work/host.err" | tail -n 2 | tr '\n' ' ')"
    grep -o 'set_window_geometry([0-9, ]*)' "$work/host.err" | tail -n 1 | grep -q ", $((width + grow_width)), $((height + grow_height)))$" ||
        fail "the message does not take its new size $width x $height: $(grep -o 'set_window_geometry([0-9, ]*)' "$work/host.err" | tail -n 1)"
    kill "$host_pid"
    wait "$host_pid" || true
    host_pid=
    grep -qiE "protocol error|fatal error" "$work/host.err" && fail "the preview met a protocol error"
    ;;
sway-x11-select | mutter-x11-select | kwin-x11-select)
    # The user clicks the host's window, then "Use this colour" in the
    # picker: the seeded chip comes back, whatever the compositor's order of
    # the pointer's entry and the press.
    DISPLAY=$xwayland_display "$host" --key revit.selectcolor.button >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    picker=$(DISPLAY=$xwayland_display timeout 100 bash "$here/../../scripts/lib/picker-window.sh" "$host_pid") ||
        fail "no picker on $desktop_name's Xwayland"
    check_transient
    sleep 1
    read -r button_x button_y <<<"${seed[2]}"
    read -r red green blue <<<"${seed[0]}"
    click_host_window
    read -r picker_x picker_y _ < <(x11_place "$picker")
    DISPLAY=$outer_display xdotool mousemove $((picker_x + button_x)) $((picker_y + button_y)) click 1
    for _ in $(seq 1 50); do
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$host_pid" 2>/dev/null && fail "the first click on the select-colour button did not select"
    wait_host_end "the host did not end"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "colour bytes: $red $green $blue 0"
    ;;
sway-about)
    # The about box over the picker, both floating at their sizes; sway's
    # full screen on the about box is undone; Escape closes both.
    "$host" --no-window --texts-after-each-call --key revit.selectcolor.button >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    for _ in $(seq 1 300); do
        sway_floating "$host_pid" 800 600 && break
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended before its picker showed"
        sleep 0.2
    done
    sway_floating "$host_pid" 800 600 || fail "sway does not float the picker at 800 x 600: $(desktop_tree_window "$host_pid")"
    read -r _ _ _ picker_x picker_y _ < <(desktop_tree_window "$host_pid" | awk '$2 == 800')
    click $((picker_x + about_x)) $((picker_y + about_y))
    for _ in $(seq 1 100); do
        sway_floating "$host_pid" 680 480 && break
        sleep 0.1
    done
    sway_floating "$host_pid" 680 480 || fail "sway does not float the about box at 680 x 480: $(desktop_tree_window "$host_pid")"
    desktop_enlarge 0 0 0 680
    # sway takes the request at once; the box may be back before a look.
    sleep 0.5
    for _ in $(seq 1 50); do
        kill -0 "$host_pid" 2>/dev/null || fail "the host ended after sway enlarged the about box"
        sway_floating "$host_pid" 680 480 && break
        sleep 0.1
    done
    sway_floating "$host_pid" 680 480 || fail "the about box is not back at 680 x 480 within 5 s: $(desktop_tree_window "$host_pid")"
    sway_floating "$host_pid" 800 600 || fail "the picker moved: $(desktop_tree_window "$host_pid")"
    DISPLAY=$outer_display xdotool key Escape
    for _ in $(seq 1 50); do
        sway_floating "$host_pid" 680 480 || break
        sleep 0.1
    done
    sway_floating "$host_pid" 680 480 && fail "Escape did not close the about box"
    DISPLAY=$outer_display xdotool key Escape
    wait_host_end "the picker stayed open"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "record: unchanged"
    ;;
sway-x11 | mutter-x11 | kwin-x11)
    DISPLAY=$xwayland_display "$host" --key revit.selectcolor.button --count-clicks-for 3000 >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    picker=$(DISPLAY=$xwayland_display timeout 100 bash "$here/../../scripts/lib/picker-window.sh" "$host_pid") ||
        fail "no picker on $desktop_name's Xwayland"
    check_transient
    on_screen() {
        local x y width height screen_width screen_height
        read -r x y width height < <(x11_place "$picker")
        read -r _ _ screen_width screen_height < <(DISPLAY=$xwayland_display xwininfo -root | awk -F: '/^ *Width/ {w = $2}
            /^ *Height/ {h = $2} END {print 0, 0, w + 0, h + 0}')
        [ "$width" = 800 ] && [ "$height" = 600 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
            [ $((x + width)) -le "$screen_width" ] && [ $((y + height)) -le "$screen_height" ] &&
            { [ "$desktop_name" != sway ] || sway_floating "$host_pid" 800 600 "$picker"; }
    }
    for _ in $(seq 1 30); do
        on_screen && break
        sleep 0.1
    done
    on_screen || fail "the picker is not at 800 x 600 on screen: $(x11_place "$picker") $(desktop_tree_window "$host_pid" "$picker" || true)"
    x11_maximise_key "$picker" 800 600 "the picker"
    on_screen || fail "the picker is not back on screen after $desktop_name enlarged it"
    click_host_window
    DISPLAY=$xwayland_display xdotool windowfocus --sync "$picker" key Escape
    for _ in $(seq 1 100); do
        grep -q "^host counting clicks" "$work/host.log" && break
        kill -0 "$host_pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "^host counting clicks" "$work/host.log" || fail "Escape did not close the picker"
    click_host_window
    wait_host_end "the host did not end"
    expect_line "ShowPickerDialog call 1: 1"
    expect_line "record: unchanged"
    expect_line "host clicks while picker open: 0"
    expect_line "host clicks after: 3"
    ;;
*)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "wayland e2e $case_name: passed"

# Sourced by the end-to-end cases on the desktops people run beside weston:
# sway (wlroots), mutter (GNOME) and KWin (KDE Plasma), each with Xwayland,
# drawing through its X11 back end on a virtual X server of its own, where
# xdotool plays the user.

source "$(dirname "${BASH_SOURCE[0]}")/outer-x.sh"

# desktop_start NAME FOLDER: starts the X server and the compositor NAME
# (sway, mutter or kwin); sets WAYLAND_DISPLAY (a name in XDG_RUNTIME_DIR,
# which must exist, mode 0700), outer_display, xwayland_display (with
# XAUTHORITY where the compositor asks for it), desktop_log and, for sway,
# SWAYSOCK. With desktop_monitors=2, mutter has two 1280 x 1000 monitors
# side by side, the primary one on the left.
desktop_start() {
    local name=$1 folder=$2 _
    desktop_log="$folder/$name.log"
    desktop_name=$name
    local monitors=${desktop_monitors:-1}
    outer_x_start "$folder" "$((1280 * monitors + 20))x1020" || return 1
    local socket="velmar-$name-$$" runtime=$XDG_RUNTIME_DIR
    case "$name" in
    sway)
        # sway will not run as root: an unprivileged user, with a runtime
        # folder of its own; the clients, root, reach its socket by a link.
        runtime="$folder/sway-runtime"
        mkdir -p "$runtime"
        chmod 711 "$folder"
        printf 'xwayland enable\n' >"$runtime/config"
        chown -R 65534:65534 "$runtime"
        chmod 700 "$runtime"
        env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" DISPLAY="$outer_display" \
            WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
            setpriv --reuid=65534 --regid=65534 --clear-groups sway -c "$runtime/config" >"$desktop_log" 2>&1 &
        desktop_pid=$!
        ;;
    mutter | kwin)
        # Both want a session bus: one of their own.
        dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$folder/bus" 4>"$folder/bus.pid" ||
            return 1
        desktop_bus_pid=$(tr -d '[:space:]' <"$folder/bus.pid")
        local bus
        bus=$(head -n 1 "$folder/bus")
        # The system's data (their settings' schemas), settings of their own.
        mkdir -p "$folder/$name-home"
        local environment=(DISPLAY="$outer_display" DBUS_SESSION_BUS_ADDRESS="$bus" HOME="$folder/$name-home"
            XDG_CONFIG_HOME="$folder/$name-home/config" XDG_DATA_DIRS=/usr/local/share:/usr/share)
        if [ "$name" = mutter ]; then
            env "${environment[@]}" MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1000 MUTTER_DEBUG_NUM_DUMMY_MONITORS="$monitors" \
                mutter --nested --wayland --wayland-display="$socket" >"$desktop_log" 2>&1 &
        else
            # The installed binary carries file capabilities that a
            # container may refuse to execute; a copy carries none.
            cp /usr/bin/kwin_wayland "$folder/kwin_wayland"
            env "${environment[@]}" "$folder/kwin_wayland" --x11-display "$outer_display" --socket "$socket" \
                --xwayland --width 1280 --height 1000 >"$desktop_log" 2>&1 &
        fi
        desktop_pid=$!
        ;;
    *)
        echo "unknown compositor $name" >&2
        return 1
        ;;
    esac
    local wayland_socket=
    for _ in $(seq 1 600); do
        if [ "$name" = sway ]; then
            wayland_socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -n 1)
        elif [ -S "$runtime/$socket" ]; then
            wayland_socket=$runtime/$socket
        fi
        xwayland_display=$(lock_display_of "$desktop_pid")
        [ -n "$wayland_socket" ] && [ -n "$xwayland_display" ] && break
        kill -0 "$desktop_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$wayland_socket" ] || [ -z "$xwayland_display" ]; then
        echo "$name did not start; its log:" >&2
        cat "$desktop_log" >&2
        return 1
    fi
    if [ "$name" = sway ]; then
        ln -s "$wayland_socket" "$XDG_RUNTIME_DIR/$socket"
        SWAYSOCK=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n 1)
        export SWAYSOCK
    fi
    local auth
    auth=$(find "$runtime" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
    if [ -n "$auth" ]; then
        export XAUTHORITY=$auth
    fi
    # sway's Xwayland lets in its own user only.
    if [ "$name" = sway ]; then
        DISPLAY=$xwayland_display timeout 20 setpriv --reuid=65534 --regid=65534 --clear-groups \
            xhost +si:localuser:root >/dev/null 2>&1
    fi
    export WAYLAND_DISPLAY=$socket
    # Its X server answers once the compositor has set it up.
    for _ in $(seq 1 300); do
        DISPLAY=$xwayland_display timeout 5 xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "$name's Xwayland does not answer; its log:" >&2
    cat "$desktop_log" >&2
    return 1
}

desktop_stop() {
    if [ -n "${desktop_pid:-}" ]; then
        kill "$desktop_pid" 2>/dev/null || true
        # A compositor that does not end in time is ended.
        timeout 10 tail --pid="$desktop_pid" -f /dev/null || kill -9 "$desktop_pid" 2>/dev/null || true
        wait "$desktop_pid" 2>/dev/null || true
        desktop_pid=
    fi
    if [ -n "${desktop_bus_pid:-}" ]; then
        kill "$desktop_bus_pid" 2>/dev/null || true
        desktop_bus_pid=
    fi
    outer_x_stop
}

# desktop_tree_window PID [X_WINDOW]: sway's word on the windows of that
# process (the X11 window with that id, when given), one a line: "TYPE
# WIDTH HEIGHT X Y FULLSCREEN OUTPUT_WIDTH OUTPUT_HEIGHT ID", TYPE
# floating_con or con (tiled), X Y the content's place on the output, ID its
# container's for sway's commands; fails when there is none.
desktop_tree_window() {
    swaymsg -t get_tree | python3 -c '
import json, sys
pid, window = int(sys.argv[1]), int(sys.argv[2], 0)
found = False
def walk(node, output):
    global found
    if node.get("type") == "output":
        output = node["rect"]
    if node.get("pid") == pid and (not window or node.get("window") == window) and node["type"] in ("con", "floating_con"):
        g, r, c = node["geometry"], node["rect"], node["window_rect"]
        print(node["type"], g["width"], g["height"], r["x"] + c["x"] - output["x"], r["y"] + c["y"] - output["y"],
              node.get("fullscreen_mode", 0), output["width"], output["height"], node["id"])
        found = True
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)
sys.exit(0 if found else 1)' "$1" "${2:-0}"
}

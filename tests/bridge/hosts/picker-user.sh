#!/usr/bin/env bash
# Plays the user of a host process on an X display: each picker the
# process shows is closed with Escape, as soon as it is up, until the
# process ends. A picker of any other process is left alone.
#   picker-user.sh PID [LOG]
# LOG gets a line "escape WINDOW" for each Escape sent, and "held KEYCODES
# before the Escape to WINDOW" when a key was down on the server right
# before one: a key left held repeats, and each later picker would close by
# itself as soon as it shows, not by the user's Escape.
set -uo pipefail
pid=$1
log=${2:-/dev/null}

# The keycodes down on the X server, separated by spaces.
held_keys() {
    python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
keys = (ctypes.c_char * 32)()
x.XQueryKeymap(display, keys)
x.XCloseDisplay(display)
print(" ".join(str(i * 8 + bit) for i, byte in enumerate(bytes(keys)) for bit in range(8) if byte >> bit & 1))
'
}

while kill -0 "$pid" 2>/dev/null; do
    # By size: the window class is the host's own in a Qt host.
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 800x600"; then
            held=$(held_keys)
            [ -z "$held" ] || echo "held $held before the Escape to $window" >>"$log"
            echo "escape $window" >>"$log"
            xdotool key --window "$window" Escape 2>/dev/null || true
            # The release meant for the window can miss the server once the
            # press has closed the window: the key stays down there and
            # repeats into the next picker. Released on the server itself.
            xdotool keyup Escape 2>/dev/null || true
        fi
    done
    sleep 0.2
done

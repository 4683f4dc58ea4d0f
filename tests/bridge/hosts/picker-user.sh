#!/usr/bin/env bash
# Plays the user of a host process on an X display: each picker the
# process shows is closed with Escape, as soon as it is up, until the
# process ends. A picker of any other process is left alone.
#   picker-user.sh PID
set -uo pipefail
pid=$1
while kill -0 "$pid" 2>/dev/null; do
    # By size: the window class is the host's own in a Qt host.
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 800x600"; then
            xdotool key --window "$window" Escape 2>/dev/null || true
        fi
    done
    sleep 0.2
done

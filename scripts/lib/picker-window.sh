#!/usr/bin/env bash
# Prints the id of the picker's window (the 800 x 600 window of the given
# process) once it is mapped; fails after two minutes.
#   picker-window.sh PID
set -euo pipefail
pid=$1
for _ in $(seq 1 1200); do
    for window in $(xdotool search --onlyvisible --all --pid "$pid" --class chromary 2>/dev/null); do
        if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "Geometry: 800x600"; then
            # Let the first paint reach the screen.
            sleep 0.5
            echo "$window"
            exit 0
        fi
    done
    sleep 0.1
done
echo "no picker window of process $pid" >&2
exit 1

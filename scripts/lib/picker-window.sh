#!/usr/bin/env bash
# Prints the id of the picker's window (the 800 x 600 window of the given
# process) once it is mapped; fails after two minutes, or at once when the
# process has ended.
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
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "process $pid ended before its picker showed" >&2
        exit 1
    fi
    sleep 0.1
done
echo "no picker window of process $pid" >&2
exit 1

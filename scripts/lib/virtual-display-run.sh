#!/usr/bin/env bash
# Runs the stand-in host on a virtual X server, waits for the picker's
# window, saves a screenshot of it, closes it with Escape and prints what
# the host received.
#   virtual-display-run.sh HOST SCREENSHOT
set -euo pipefail
host=$1
screenshot=$2

log=$(mktemp /tmp/velmar-host.XXXXXX)
trap 'rm -f "$log"' EXIT

scripts=$(cd "$(dirname "$0")" && pwd)
export host screenshot log scripts
bash "$scripts/virtual-x-run.sh" -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    "$host" >"$log" 2>&1 &
    pid=$!
    # The picker is the window of our process that is transient for the host.
    window=$(bash "$scripts/picker-window.sh" "$pid")
    sleep 1
    xwd -silent -id "$window" | convert xwd:- "$screenshot"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait "$pid"
'
cat "$log"

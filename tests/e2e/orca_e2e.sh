#!/usr/bin/env bash
# End to end: what a screen-reader user hears. Orca runs on a virtual X
# server with a session bus and an accessibility bus of the case's own,
# reads the stand-in host's picker and writes each utterance into its debug
# file; orca_speech.py plays the user with xdotool and checks what Orca said
# after each key.
#   orca_e2e.sh BUILD_DIR
# Everything it starts (the X server, both buses, Orca, the host) runs in a
# process group of its own, ended at the close.
set -euo pipefail
build=$1

if [ "${2:-}" != --inside ]; then
    source "$(dirname "$0")/../../scripts/lib/e2e-case.sh"
    e2e_case_folder "$build" velmar-orca
    export work
    setsid -w xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build" --inside &
    group=$!
    trap 'kill -TERM -- -$group 2>/dev/null || true; [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"' EXIT
    status=0
    wait "$group" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- what Orca said" >&2
        grep -h "SPEECH OUTPUT" "$work/orca.debug" >&2 2>/dev/null || true
        echo "--- host stderr" >&2
        cat "$work/host.err" >&2 2>/dev/null || true
        echo "FAIL: e2e orca (status $status)" >&2
    fi
    exit "$status"
fi

here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts/lib" && pwd)

source "$scripts/accessibility-buses.sh"
start_accessibility_buses "$work"

# Orca writes its settings under a home of its own; it finds no speech
# server or braille display, which it logs and goes on without.
mkdir -p "$work/orca-home"
HOME="$work/orca-home" XDG_CONFIG_HOME="$work/orca-home/.config" XDG_DATA_DIRS=/usr/local/share:/usr/share \
    orca --debug-file="$work/orca.debug" >"$work/orca.out" 2>&1 &
orca_pid=$!
for _ in $(seq 1 200); do
    grep -q "SPEECH OUTPUT" "$work/orca.debug" 2>/dev/null && break
    sleep 0.1
done
sleep 2

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
"$build/tools/stand-in-host/velmar-stand-in-host" --key revit.selectcolor.button \
    >"$work/host.log" 2>"$work/host.err" &
host_pid=$!
picker=$(bash "$scripts/picker-window.sh" "$host_pid")
xdotool windowfocus --sync "$picker"

status=0
timeout 200 /usr/bin/python3 "$here/orca_speech.py" "$work/orca.debug" "$orca_pid" "$picker" || status=$?

xdotool windowfocus --sync "$picker" key Escape 2>/dev/null || true
for _ in $(seq 1 100); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
exit "$status"

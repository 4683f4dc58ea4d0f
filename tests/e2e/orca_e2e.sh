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
    orca_said() {
        echo "--- what Orca said" >&2
        grep -h "SPEECH OUTPUT" "$work/orca.debug" >&2 2>/dev/null || true
    }
    e2e_run_inside "$build" orca "$0" orca_said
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

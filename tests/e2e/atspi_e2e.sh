#!/usr/bin/env bash
# End to end: what a screen reader reads. The stand-in host opens the
# picker on a virtual X server with a session bus and an accessibility bus
# of their own; atspi_tree.py reads the tree over AT-SPI as Orca does and
# moves through the items with keys.
#   atspi_e2e.sh BUILD_DIR
# Everything it starts (the X server, both buses, the registry, the host)
# runs in a process group of its own, ended at the close.
set -euo pipefail
build=$1

if [ "${2:-}" != --inside ]; then
    source "$(dirname "$0")/../../scripts/lib/e2e-case.sh"
    e2e_run_inside "$build" atspi "$0"
fi

here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts/lib" && pwd)

source "$scripts/accessibility-buses.sh"
start_accessibility_buses "$work"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

"$build/tools/stand-in-host/velmar-stand-in-host" --key revit.selectcolor.button \
    >"$work/host.log" 2>"$work/host.err" &
host_pid=$!
picker=$(bash "$scripts/picker-window.sh" "$host_pid")
xdotool windowfocus --sync "$picker"

status=0
timeout 150 /usr/bin/python3 "$here/atspi_tree.py" "$host_pid" 120 || status=$?

# The picker closes on Escape and the host ends; a host that does not is
# ended with the group.
xdotool windowfocus --sync "$picker" key Escape 2>/dev/null || true
for _ in $(seq 1 100); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
exit "$status"

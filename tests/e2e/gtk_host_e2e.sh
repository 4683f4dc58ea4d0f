#!/usr/bin/env bash
# End to end in a GTK 3 host: the host opens the picker over its main
# window from a GLib timeout; xdotool clicks the host's own button while the
# picker is open (the host must not see those clicks), closes the picker
# with Escape and clicks the button again (now the host sees them).
#   gtk_host_e2e.sh BUILD_DIR GTK_HOST LIBRARY
set -euo pipefail
build=$1
gtk_host=$2
library=$3

source "$(dirname "$0")/../../scripts/lib/e2e-case.sh"
e2e_case_folder "$build" velmar-gtk-e2e

scripts=$(cd "$(dirname "$0")/../../scripts/lib" && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# GTK's accessibility bridge would look for a session bus.
export NO_AT_BRIDGE=1
export gtk_host library work scripts
if ! bash "$scripts/virtual-x-run.sh" -s "-screen 0 1280x1024x24" bash -c '
    [ -n "${E2E_TRACE:-}" ] && set -x
    set -euo pipefail
    "$gtk_host" "$library" --linger 3000 >"$work/host.log" 2>"$work/host.err" &
    host_pid=$!
    picker=$(bash "$scripts/picker-window.sh" "$host_pid")
    # The host button, outside the picker that covers the window centre.
    for _ in 1 2 3; do
        xdotool mousemove 100 40 click 1
        sleep 0.2
    done
    sleep 0.5
    # A picker that is gone already is a failure the checks below report.
    xdotool windowfocus --sync "$picker" 2>/dev/null && xdotool key Escape 2>/dev/null || true
    for _ in $(seq 1 100); do
        grep -q "^host clicks while picker open" "$work/host.log" && break
        sleep 0.1
    done
    sleep 0.3
    for _ in 1 2; do
        xdotool mousemove 100 40 click 1
        sleep 0.2
    done
    wait "$host_pid"
'; then
    echo "--- host stdout" >&2; cat "$work/host.log" >&2 || true
    echo "--- host stderr" >&2; cat "$work/host.err" >&2 || true
    exit 1
fi
cat "$work/host.log"
fail() {
    echo "FAIL: $*" >&2
    echo "--- host stderr" >&2; cat "$work/host.err" >&2 || true
    exit 1
}
expect_line() {
    grep -qxF -- "$1" "$work/host.log" || fail "the host did not print: $1"
}
expect_line "picker: 1"
expect_line "host clicks while picker open: 0"
expect_line "host clicks after: 2"
expect_line "host close requests: 0"
echo "e2e gtk host: passed"

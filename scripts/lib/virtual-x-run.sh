#!/usr/bin/env bash
# Runs a command on an Xvfb of its own, as xvfb-run does, with a cookie of
# its own in an authority file of its own (DISPLAY and XAUTHORITY are set
# for the command). The server takes a free display number itself and
# tells it once it listens (-displayfd): xvfb-run's look for a free number
# races with any X server that starts at the same moment (a parallel ctest,
# another checkout's tests).
#   virtual-x-run.sh [-s "SERVER OPTIONS"] COMMAND [ARG...]
# The command's exit status is the script's; 1, with the server's output on
# stderr, when the server did not start within 30 s.
set -uo pipefail

options="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
    options=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: virtual-x-run.sh [-s \"SERVER OPTIONS\"] COMMAND [ARG...]" >&2
    exit 2
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/velmar-x.XXXXXX") || exit 1
server=
guard=
finish() {
    [ -z "$guard" ] || kill "$guard" 2>/dev/null
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$folder"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes every cookie of its file, whatever display the entry
# names; the clients look for the entry of the number the server took,
# added once it is known.
auth=$folder/Xauthority
cookie=$(mcookie) || exit 1
: >"$auth"
xauth -q -f "$auth" add :0 . "$cookie" || exit 1

# shellcheck disable=SC2086 # the options are words of their own
Xvfb -displayfd 3 $options -nolisten tcp -auth "$auth" 3>"$folder/display" >"$folder/server.log" 2>&1 &
server=$!
# Killed outright (a test's time limit), this script runs no trap: the
# server then ends with it all the same.
script=$$
(
    while kill -0 "$script" 2>/dev/null; do sleep 1; done
    kill "$server" 2>/dev/null
    rm -rf "$folder"
) </dev/null >/dev/null 2>&1 &
guard=$!
for _ in $(seq 1 300); do
    [ -s "$folder/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
number=$(tr -d '[:space:]' <"$folder/display")
if [ -z "$number" ]; then
    echo "virtual-x-run.sh: the X server did not start:" >&2
    cat "$folder/server.log" >&2
    exit 1
fi
xauth -q -f "$auth" add ":$number" . "$cookie" || exit 1

DISPLAY=:$number XAUTHORITY=$auth "$@"

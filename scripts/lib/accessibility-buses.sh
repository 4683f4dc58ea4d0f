# Sourced by the end-to-end cases that a screen reader reads: a session bus
# of the case's own, then the accessibility bus that a reader finds on it,
# with accessibility switched on (org.a11y.Status IsEnabled).

# start_accessibility_buses WORK: starts both (in the caller's process
# group) and exports DBUS_SESSION_BUS_ADDRESS; fails when the accessibility
# bus does not come up.
start_accessibility_buses() {
    local work=$1 ready=
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus-address" &
    for _ in $(seq 1 100); do
        [ -s "$work/bus-address" ] && break
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
    # The launcher reads its settings' schemas from the system's data folders,
    # which the case's own folder replaces for the host.
    XDG_DATA_DIRS=/usr/local/share:/usr/share /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 \
        >"$work/launcher.log" 2>&1 &
    for _ in $(seq 1 100); do
        # Asked without starting it: the bus would start a launcher of its own.
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true"; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [ -n "$ready" ] || { echo "the accessibility bus did not start" >&2; return 1; }
}

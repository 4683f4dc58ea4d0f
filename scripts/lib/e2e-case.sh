# Sourced by the end-to-end cases: the set-up every case starts from.

# e2e_case_folder BUILD_DIR NAME: gives the case a folder of its own in
# $work (removed at exit unless E2E_KEEP is set) that holds the user's
# data, settings and runtime folders, with the sample collections
# installed; the host finds its platform from the display alone.
e2e_case_folder() {
    local build=$1 name=$2
    work=$(mktemp -d "/tmp/$name.XXXXXX")
    trap '[ -n "${E2E_KEEP:-}" ] || rm -rf "$work"' EXIT
    export XDG_DATA_DIRS="$work/share"
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
    e2e_sample_collections "$build"
    mkdir -p "$work/share/Delvo Prane/Chromary"
    cp -R "$build/tests/e2e/sample-collections" "$work/share/Delvo Prane/Chromary/SQLite"
}

# e2e_sample_collections BUILD_DIR: the sample collections every case
# starts from, written once per build of their generator (drawing their
# theme images costs seconds, more under the sanitizers) and copied into
# each case's folder. A case that runs beside another finds them whole:
# they are written aside and renamed into place.
e2e_sample_collections() {
    local build=$1
    local generator="$build/tools/sample-collections/velmar-sample-collections"
    local kept="$build/tests/e2e/sample-collections"
    [ -d "$kept" ] && [ "$kept" -nt "$generator" ] && return 0
    local fresh
    fresh=$(mktemp -d "$build/tests/e2e/sample-collections.XXXXXX")
    "$generator" "$fresh/SQLite" >/dev/null
    rm -rf "$kept"
    mv -T "$fresh/SQLite" "$kept" 2>/dev/null || [ -d "$kept" ]
    rm -rf "$fresh"
}

# e2e_run_inside BUILD_DIR NAME SCRIPT [REPORT]: runs "SCRIPT BUILD_DIR
# --inside" on a virtual X server, in a case folder of its own ($work) and
# in a process group of its own, ended at the close with everything it
# started. On failure REPORT (a function, if given) prints what the case
# saw, then the host's stderr and the case's name. Exits with its status.
e2e_run_inside() {
    local build=$1 name=$2 script=$3 report=${4:-}
    e2e_case_folder "$build" "velmar-$name"
    export work
    # Not a group leader, so setsid makes the group without forking: its
    # id is the background job's.
    setsid -w xvfb-run -a -s "-screen 0 1280x1024x24" bash "$script" "$build" --inside &
    group=$!
    trap 'kill -TERM -- -$group 2>/dev/null || true; [ -n "${E2E_KEEP:-}" ] || rm -rf "$work"' EXIT
    local status=0
    wait "$group" || status=$?
    if [ "$status" -ne 0 ]; then
        [ -z "$report" ] || "$report"
        echo "--- host stderr" >&2
        cat "$work/host.err" >&2 2>/dev/null || true
        echo "FAIL: e2e $name (status $status)" >&2
    fi
    exit "$status"
}

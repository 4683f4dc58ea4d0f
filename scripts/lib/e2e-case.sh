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
    "$build/tools/sample-collections/velmar-sample-collections" "$work/share/Delvo Prane/Chromary/SQLite" >/dev/null
}

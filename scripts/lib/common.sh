# Shared by the scripts: package installation and the build.

VELMAR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages every build needs.
VELMAR_PACKAGES=(qt6-base-dev qt6-base-private-dev qt6-wayland libqt6sql6-sqlite libxml2-dev cmake ninja-build g++ pkg-config
                 fonts-dejavu-core libbenchmark-dev liblcms2-dev libsqlite3-dev libx11-dev libxcb1-dev
                 libglib2.0-dev python3 lld)

# What the stand-in host, the main job and the end-to-end tests need on top
# (weston and Xwayland: the cases on a Wayland compositor, and sway, mutter
# and KWin beside it; twm: a window manager that draws title bars; the
# accessibility bus and its Python client: the screen reader's case).
VELMAR_X11_PACKAGES=(xvfb xauth xdotool x11-apps x11-utils imagemagick evilwm twm libgtk-3-dev
                     weston xwayland sway mutter kwin-wayland x11-xserver-utils dbus python3-pyatspi at-spi2-core orca)

# ensure_packages PKG...: installs with apt-get whatever is not installed yet.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# velmar_build DIR [CMAKE ARGS...] [--targets TARGET...]: configures the
# project in DIR and builds the targets named (everything without them).
velmar_build() {
    local dir=$1
    shift
    local args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != --targets ]; do
        args+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift && targets=("$@")
    cmake -S "$VELMAR_ROOT" -B "$dir" -G Ninja "${args[@]}"
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$(nproc)"
    fi
}

# A private runtime folder, as Qt expects one.
velmar_runtime_dir() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d /tmp/velmar-runtime.XXXXXX)
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
    fi
}

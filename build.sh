#!/usr/bin/env bash
# Sets up a Debian 12 machine, configures, builds and tests or runs Tovrin.
#   ./build.sh test          build everything and run every test
#   ./build.sh run [args]    build and start Tovrin
#   ./build.sh build         build only
#   ./build.sh install [PREFIX]  build and install (default ~/.local)
# TOVRIN_BUILD_DIR picks the build folder (default: build); TOVRIN_SANITIZE=1
# configures a separate AddressSanitizer/UBSan build.
set -euo pipefail
cd "$(dirname "$0")"

# The engine's build and tests; Qt 6 Widgets and D-Bus for the programs; a
# session bus, its Python client, a virtual display and a window manager for
# their tests; the PDF text reader that checks the printed list. The desktop
# the programs meet: the icon theme that stands in when the desktop names
# none (drawn through Qt's SVG support), the opener of documents and help
# pages (with its MIME lookup), the tools that renew the desktop's MIME
# and application caches, and GIO's file-type lookup that the install's
# test asks as a file manager would.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libzip-dev zip unzip
          qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6test6 libgl-dev
          fonts-dejavu-core dbus dbus-bin python3-dbus xvfb xauth openbox poppler-utils
          breeze-icon-theme hicolor-icon-theme libqt6svg6 xdg-utils libfile-mimeinfo-perl
          shared-mime-info desktop-file-utils libglib2.0-bin)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) or install sudo." >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    # env carries the variable through sudo, which would otherwise drop it.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

mode="${1:-test}"
[ $# -gt 0 ] && shift

build_dir="${TOVRIN_BUILD_DIR:-build}"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# A compiler cache, when the machine has one, shares objects between checkouts.
if command -v ccache >/dev/null; then
    cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
fi
if [ "${TOVRIN_SANITIZE:-0}" = "1" ]; then
    build_dir="${TOVRIN_BUILD_DIR:-build-asan}"
    cmake_args+=(-DTOVRIN_SANITIZE=ON)
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" "${cmake_args[@]}"
fi
cmake --build "$build_dir"

case "$mode" in
    test)
        cd "$build_dir"
        exec ctest --output-on-failure -j "$(nproc)"
        ;;
    build)
        ;;
    run)
        if [ -x "$build_dir/app/Tovrin" ]; then
            exec "$build_dir/app/Tovrin" "$@"
        fi
        echo "The main program is not built yet." >&2
        exit 1
        ;;
    install)
        # The Exec lines name the installed programs: the prefix is absolute.
        prefix="$(realpath -m "${1:-$HOME/.local}")"
        cmake --install "$build_dir" --prefix "$prefix"
        echo "Installed into $prefix: start Tovrin from the desktop's menu, or $prefix/bin/Tovrin."
        ;;
    *)
        echo "usage: $0 test | run [arguments] | build | install [PREFIX]" >&2
        exit 2
        ;;
esac

#!/bin/sh
# Runs a test program on a private X display (Xvfb) with a window manager
# (openbox), so that windows get frames and are placed and moved as on a
# desktop. Usage: under_window_manager.sh PROGRAM [ARG...]
set -eu
work=$(mktemp -d "${TMPDIR:-/tmp}/underwm.XXXXXX")
xpid="" wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "under_window_manager.sh: $tool is not installed" >&2; exit 1; }
done
# Xvfb picks a free display itself and writes its number: tests that run at
# the same time never share one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
n=0
while [ ! -s "$work/display" ]; do
    n=$((n + 1))
    [ $n -le 100 ] || { echo "under_window_manager.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
set +e
"$@"
status=$?
set -e
exit $status

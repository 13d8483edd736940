#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its bundled draw history.
# zahlora-site serves the bundled history on 127.0.0.1:8045 in the background (the program's
# default site address), so the start-up update talks to it; it stops when the program ends.
# Without a display the program runs under a virtual X server (xvfb-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAHLORA_BUILD_DIR:-$root/build}
port=${ZAHLORA_SITE_PORT:-8045}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAHLORA_BUILD_TESTS=OFF -DZAHLORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target zahlora zahlora-cli zahlora-site zahlora_data

site_pid=""
stop_site() {
    if [ -n "$site_pid" ]; then
        kill "$site_pid" 2>/dev/null || true
        wait "$site_pid" 2>/dev/null || true
    fi
}
trap stop_site EXIT
"$build/bin/zahlora-site" --port "$port" --draws "$root/data/saturday-lotto-1986-2025.csv" \
    2>"$build/zahlora-site.log" &
site_pid=$!
sleep 0.3
if ! kill -0 "$site_pid" 2>/dev/null; then
    echo "zahlora-site did not start (port $port busy?): see $build/zahlora-site.log" >&2
    site_pid=""
fi

status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/bin/zahlora" "$@" || status=$?
else
    echo "No display found: starting under xvfb-run (screen 1280x800)."
    xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/zahlora" "$@" || status=$?
fi
exit "$status"

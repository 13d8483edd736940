#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its bundled draw history.
# Without a display it runs under a virtual X server (xvfb-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAHLORA_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAHLORA_BUILD_TESTS=OFF -DZAHLORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target zahlora zahlora-cli zahlora_data

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/bin/zahlora" "$@"
fi
echo "No display found: starting under xvfb-run (screen 1280x800)."
exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bin/zahlora" "$@"

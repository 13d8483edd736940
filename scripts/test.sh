#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
# ZAHLORA_SANITIZE=1 builds and runs the tests with AddressSanitizer and UBSan instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" --test

if [ "${ZAHLORA_SANITIZE:-0}" = 1 ]; then
    build=${ZAHLORA_BUILD_DIR:-$root/build-asan}
    flags=(-DCMAKE_BUILD_TYPE=Debug -DZAHLORA_SANITIZE=ON -DZAHLORA_BUILD_BENCH=OFF)
    export ASAN_OPTIONS=detect_leaks=0
else
    build=${ZAHLORA_BUILD_DIR:-$root/build-test}
    flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S "$root" -B "$build" -G Ninja -DZAHLORA_WERROR=ON "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600

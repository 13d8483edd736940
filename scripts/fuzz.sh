#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang, AddressSanitizer and UBSan (build-fuzz/)
# and runs every harness SECONDS seconds (default 60), as many at a time as there are processors
# (ZAHLORA_FUZZ_JOBS=N: N at a time; ZAHLORA_FUZZ_ONLY="a b": only those harnesses). Prints per
# harness the inputs tried and any finding with its reproducer; exits 1 when a harness found
# something.
#
#   scripts/fuzz.sh [SECONDS]
#   build-fuzz/bin/fuzz_<harness> REPRODUCER      # runs one input again
#
# The corpus each harness grows is kept in build-fuzz/corpus/<harness> for the next run; the
# seeds come from data/ and small fixtures (fuzz/make-seeds.py), the dictionaries from fuzz/dict.
set -euo pipefail
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAHLORA_FUZZ_BUILD_DIR:-$root/build-fuzz}

"$root/scripts/install-deps.sh" --test

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$build"
CC=clang-14 CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -G Ninja -DZAHLORA_WERROR=ON "${launcher[@]}" > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"
python3 "$root/fuzz/make-seeds.py" "$root" "$build/seeds"

read -r -a harnesses < <(tr ";" " " < "$build/harnesses.txt"; echo) || true
# ZAHLORA_FUZZ_ONLY="a b": only these harnesses.
if [ -n "${ZAHLORA_FUZZ_ONLY:-}" ]; then
    for h in $ZAHLORA_FUZZ_ONLY; do
        case " ${harnesses[*]} " in *" $h "*) ;; *) echo "no harness $h (there are: ${harnesses[*]})" >&2; exit 2 ;; esac
    done
    read -r -a harnesses <<< "$ZAHLORA_FUZZ_ONLY"
fi

# Runs one harness and writes its report to logs/<harness>.report; exit status 1 on a finding.
run_harness() {
    local h=$1
    local corpus=$build/corpus/$h findings=$build/findings/$h log=$build/logs/$h.log
    local report=$build/logs/$h.report
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    local dict=()
    [ -f "$root/fuzz/dict/$h.dict" ] && dict=(-dict="$root/fuzz/dict/$h.dict")
    # Single-threaded; an input that takes more than 10 s counts as a hang. Leak reports are
    # off: Qt keeps caches until exit that read as leaks.
    local status=0
    (cd "$findings" && "$build/bin/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
        "$corpus" "$build/seeds/$h") > "$log" 2>&1 || status=$?
    local inputs size reproducers
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    [ -n "$inputs" ] || inputs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')
    size=$(find "$corpus" -type f | wc -l)
    reproducers=$(find "$findings" -type f | sort)
    if [ "$status" -eq 0 ] && [ -z "$reproducers" ]; then
        printf '%-12s %12s %10s  %s\n' "$h" "${inputs:-?}" "$size" none > "$report"
        return 0
    fi
    {
        printf '%-12s %12s %10s  %s\n' "$h" "${inputs:-?}" "$size" "FOUND (exit $status), log: $log"
        grep -m 2 -E -A 2 'property broken|ERROR: AddressSanitizer|runtime error|ERROR: libFuzzer: (timeout|out-of-memory)' "$log" \
            | cut -c 1-200 | sed 's/^/    /' || true
        for r in $reproducers; do
            echo "    reproducer: $r"
            echo "    again:      $build/bin/fuzz_$h $r"
        done
    } > "$report"
    return 1
}

# As many harnesses at a time as there are processors, unless told otherwise.
mkdir -p "$build/logs"
rm -f "$build"/logs/*.report
jobs=${ZAHLORA_FUZZ_JOBS:-$(nproc)}
case $jobs in '' | *[!0-9]* | 0) echo "ZAHLORA_FUZZ_JOBS must be a positive number" >&2; exit 2 ;; esac
for h in "${harnesses[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_harness "$h" &
done
wait || true

found=0
printf '\n%-12s %12s %10s  %s\n' harness inputs corpus finding
for h in "${harnesses[@]}"; do
    if [ -f "$build/logs/$h.report" ]; then
        cat "$build/logs/$h.report"
        grep -q ' none$' "$build/logs/$h.report" || found=1
    else
        printf '%-12s  did not report\n' "$h"
        found=1
    fi
done
exit "$found"

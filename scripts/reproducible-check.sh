#!/usr/bin/env bash
# Builds the Debian packages a second time and checks that every .deb (the -dbgsym ones too) is
# byte for byte the same as the first build's:
#
#   scripts/reproducible-check.sh [DIR]   # DIR holds a first build (scripts/build-packages.sh DIR);
#                                         # without DIR both builds are made here
#
# The second build runs later, in another time zone and language, with another umask; both build
# without their tests (DEB_BUILD_OPTIONS=nocheck), since the tests leave nothing in the packages.
# The dates inside the packages (files, guide PDFs) come from the changelog's SOURCE_DATE_EPOCH.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)
export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"

fail() { echo "reproducible-check: $*" >&2; exit 1; }

first=${1:-}
if [ -z "$first" ]; then
    first=$root/build-deb/reproducible-1
    (umask 022 && TZ=UTC LC_ALL=C.UTF-8 "$root/scripts/build-packages.sh" "$first")
fi
second=$root/build-deb/reproducible-2
(umask 002 && TZ=Australia/Sydney LC_ALL=C LANG=de_DE.UTF-8 "$root/scripts/build-packages.sh" "$second")

compared=0
for package in "$first"/*.deb; do
    name=$(basename "$package")
    [ -f "$second/$name" ] || fail "the second build has no $name"
    if ! cmp -s "$package" "$second/$name"; then
        echo "reproducible-check: $name differs between the builds:" >&2
        work=$(mktemp -d)
        for build in 1 2; do
            source=$first
            [ $build = 1 ] || source=$second
            dpkg-deb -R "$source/$name" "$work/$build"
        done
        diff -rq "$work/1" "$work/2" >&2 || true
        rm -rf "$work"
        command -v diffoscope >/dev/null && echo "  diffoscope $first/$name $second/$name shows how" >&2
        exit 1
    fi
    compared=$((compared + 1))
done
[ "$compared" -ge 2 ] || fail "no packages found in $first"
ls "$second"/*.deb | wc -l | grep -qx "$compared" || fail "the second build made other packages"
echo "reproducible-check: $compared packages byte for byte the same ($(($(date +%s) - started)) s)"

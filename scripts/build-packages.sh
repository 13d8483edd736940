#!/usr/bin/env bash
# Builds the Debian packages zahlora and zahlora-site (and their -dbgsym packages) with
# dpkg-buildpackage from a clean copy of the source tree:
#
#   scripts/build-packages.sh [DIR]      # the packages land in DIR (default build-deb/packages)
#
# The copy holds the files git knows and the new files it does not ignore, so uncommitted changes
# are built too; it lies in build-deb/tree/, always the same folder, so that a compiler cache
# (ccache, used when installed) finds the compilations of an earlier build. The tests run inside
# the build unless DEB_BUILD_OPTIONS holds "nocheck" (CI runs them on its own build first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-deb/packages}
mkdir -p "$out"
out=$(cd "$out" && pwd)
started=$(date +%s)

"$root/scripts/install-deps.sh" --package

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
top=$root/build-deb/tree
tree=$top/zahlora-$version
rm -rf "$top"
mkdir -p "$tree"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | grep -zv '^build' |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"

if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    # Paths inside the tree are hashed relative to it, and the prefix map dpkg-buildflags adds
    # (which names the tree) is left out of the hash: it maps the tree to "." in every object, so
    # a build of another clone finds these compilations too.
    export CCACHE_BASEDIR=$tree
    export CCACHE_IGNOREOPTIONS="-ffile-prefix-map=*"
fi
# The build's own output (every compiler call) goes to DIR/build.log; its end is shown on failure.
log=$out/build.log
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "build-packages: dpkg-buildpackage failed; the whole output is in $log" >&2
    exit 1
fi

rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mv "$top"/*.deb "$top"/*.changes "$top"/*.buildinfo "$out"/
echo "build-packages: $(cd "$out" && ls -- *.deb | tr '\n' ' ')in $out ($(($(date +%s) - started)) s)"

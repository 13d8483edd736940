#!/usr/bin/env bash
# Installs the Debian packages a need calls for, when any is missing:
#
#   scripts/install-deps.sh            building and running the program (scripts/run.sh)
#   scripts/install-deps.sh --package  and building its Debian packages (dpkg-buildpackage)
#   scripts/install-deps.sh --test     and the tests, benchmarks, fuzzing and the checks of the
#                                      install and the packages (scripts/test.sh, .ci/run)
#
# What building needs is the Build-Depends of debian/control; keep the two lists alike.
set -euo pipefail

need=${1:-}
case "$need" in
    "" | --package | --test) ;;
    *) echo "usage: $0 [--package | --test]" >&2; exit 2 ;;
esac

# Building, with the fonts the guides are set in.
packages=(
    cmake g++ ninja-build
    qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-multimedia-dev zlib1g-dev
    fonts-dejavu-core
)
# Running: Qt's platform plugins, the sound, Qt's own translations, and a virtual display for a
# machine without one.
packages+=(
    qt6-qpa-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good qt6-translations-l10n
    xvfb xauth
)
# The Debian packages.
if [ -n "$need" ]; then
    packages+=(debhelper dpkg-dev fakeroot)
fi
# Tests, benchmarks, the fuzz harnesses (clang with libFuzzer), screenshots, the guide's text,
# and the checks of the install and of the packages.
if [ "$need" = --test ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        clang-14 libclang-rt-14-dev python3
        x11-utils imagemagick poppler-utils
        desktop-file-utils appstream file util-linux lintian devscripts
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

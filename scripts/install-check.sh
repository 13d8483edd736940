#!/usr/bin/env bash
# Checks the install as a packager and a new user meet it: installs into a temporary prefix and
# checks the file list, validates the desktop entry, the AppStream metainfo and the file type,
# builds the .deb, unpacks it with dpkg-deb -x into a read-only tree and runs the unpacked
# programs there as the unprivileged user nobody, with a HOME of its own: info, home, enter,
# --help and --version without a display, and the window (offscreen) with a tip file argument,
# once in the "D" mode and once handing the file to a running window.
#
# Reuses the test build (build-test, or ZAHLORA_BUILD_DIR); run it after scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZAHLORA_BUILD_DIR:-$root/build-test}
started=$(date +%s)

fail() { echo "install-check: $*" >&2; exit 1; }
step() { echo "install-check: $*"; }

[ -f "$build/CMakeCache.txt" ] || fail "no build in $build: run scripts/test.sh first"
for tool in desktop-file-validate appstreamcli dpkg-shlibdeps dpkg-deb setpriv cpack; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
cmake --build "$build" --target zahlora zahlora-cli zahlora-site zahlora_install_files >/dev/null

work=$(mktemp -d)
cleanup() {
    [ -n "${window_pid:-}" ] && kill "$window_pid" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# 1. cmake --install into a temporary prefix, and the file list.
step "installing into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    bin/zahlora bin/zahlora-cli bin/zahlora-site
    share/zahlora/ZahlenAU.dat share/zahlora/yippee.wav share/zahlora/Script/Lottohelden.tks
    share/zahlora/land/Zahlora.txt
    share/doc/zahlora/Kugelwerk.pdf share/doc/zahlora/Kugelwerk.en.pdf share/doc/zahlora/README.md
    share/doc/zahlora/LICENSE
    share/applications/de.tessmar.Zahlora.desktop
    share/metainfo/de.tessmar.Zahlora.metainfo.xml
    share/mime/packages/de.tessmar.Zahlora.xml
    share/icons/hicolor/scalable/apps/de.tessmar.Zahlora.svg
    share/man/man1/zahlora.1 share/man/man1/zahlora-cli.1 share/man/man1/zahlora-site.1
    share/bash-completion/completions/zahlora-cli
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/de.tessmar.Zahlora.png")
done
for code in de en fr sp id ru; do
    expected+=("share/zahlora/land/meldungen.txt.$code" "share/zahlora/land/Radio3.txt.$code")
    [ "$code" = de ] || expected+=("share/zahlora/land/Zahlora.txt.$code")
done
for f in "${expected[@]}"; do
    [ -f "$prefix/$f" ] || fail "missing from the install: $f"
done
# Nothing else, except further files of the language folder.
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -v '^share/zahlora/land/' | sort |
    comm -23 - <(printf '%s\n' "${expected[@]}" | sort) || true)
[ -z "$unexpected" ] || fail "unexpected files in the install: $unexpected"
for program in zahlora zahlora-cli zahlora-site; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
done
file -b "$prefix/share/icons/hicolor/48x48/apps/de.tessmar.Zahlora.png" | grep -q '48 x 48' || fail "the 48x48 icon is not 48 x 48"

# 2. The desktop's files.
step "validating the desktop entry, the metainfo and the file type"
desktop-file-validate "$prefix/share/applications/de.tessmar.Zahlora.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/de.tessmar.Zahlora.metainfo.xml"
python3 - "$prefix/share/mime/packages/de.tessmar.Zahlora.xml" "$prefix/share/icons/hicolor/scalable/apps/de.tessmar.Zahlora.svg" <<'PY'
import sys, xml.etree.ElementTree as ET
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
mime = ET.parse(sys.argv[1]).getroot().find(ns + "mime-type")
assert mime.get("type") == "application/x-zahlora-tips", mime.get("type")
assert mime.find(ns + "glob").get("pattern") == "*.tlt"
assert ET.parse(sys.argv[2]).getroot().tag.endswith("svg")
PY
grep -q '^Exec=zahlora %f$' "$prefix/share/applications/de.tessmar.Zahlora.desktop" || fail "Exec is not 'zahlora %f'"

# 3. The .deb, with the dependencies dpkg-shlibdeps found.
step "building the .deb"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libqt6core6' || fail "the package depends on no Qt library: $depends"
echo "$depends" | grep -q 'libc6' || fail "the package's dependencies do not come from dpkg-shlibdeps: $depends"
step "$(basename "$deb"): Depends: $depends"

# 4. Unpacked into a read-only tree, run by nobody with a home of its own.
step "running the unpacked programs as nobody from a read-only tree"
tree=$work/tree
dpkg-deb -x "$deb" "$tree"
chmod -R a-w "$tree"
home=$work/home
install -d -o nobody -g nogroup -m 700 "$home" "$home/run"
as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
bin=$tree/usr/bin
out=$(as_nobody "$bin/zahlora-cli" info) || fail "zahlora-cli info failed: $out"
echo "$out" | grep -q '^records: 2053$' || fail "info did not read the installed history: $out"
data=$home/.local/share/Tessmar/Zahlora
[ -f "$data/ZahlenAU.dat" ] || fail "the first start did not copy the draw file into $data"
out=$(as_nobody "$bin/zahlora-cli" home)
echo "$out" | grep -q '^mode: per-user$' || fail "zahlora-cli home: $out"
out=$(as_nobody "$bin/zahlora-cli" enter 2026-01-03 3 11 19 27 35 43 7 8) || fail "enter failed: $out"
[ "$out" = "2026-01-03: appended" ] || fail "enter: $out"
as_nobody "$bin/zahlora-cli" info | grep -q '^records: 2054$' || fail "the entered draw is not in the history"
as_nobody "$bin/zahlora-cli" stats distribution --lang en >/dev/null || fail "stats --lang en does not find the languages"

# --help and --version: text only, no display, no window.
as_nobody "$bin/zahlora" --version | grep -q '^Zahlora ' || fail "zahlora --version"
as_nobody "$bin/zahlora" --help | grep -q -- '--new-instance' || fail "zahlora --help"

# The window, offscreen: "D FILE.tlt" loads the tips, saves the settings and ends.
printf '3,9,17,24,31,40\r\n5,12,19,30,41,44\r\n' >"$home/tips.tlt"
chown nobody:nogroup "$home/tips.tlt"
as_nobody env QT_QPA_PLATFORM=offscreen timeout 120 "$bin/zahlora" D "$home/tips.tlt" >/dev/null 2>&1 ||
    fail "the window did not run the D mode to its end"
grep -q '^Edit1=string:3$' "$home/.config/Tessmar/settings.conf" || fail "the window did not save the loaded tips"

# A window that stays open with a tip file, and a second start that hands its file over. It is
# started without the shell function: setpriv and env hand their process on to the program, so
# $! is the program itself, and killing it ends the window (a backgrounded function is a shell
# of its own, whose end leaves the program running).
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    "$bin/zahlora" "$home/tips.tlt" >/dev/null 2>&1 &
window_pid=$!
for _ in $(seq 1 100); do
    ls "$home/run"/zahlora-* >/dev/null 2>&1 && break
    sleep 0.1
done
kill -0 "$window_pid" 2>/dev/null || fail "the window ended at once"
[ "$(ps -o comm= -p "$window_pid")" = zahlora ] || fail "process $window_pid is not the window: ending it would leave the window running"
sleep 1
as_nobody env QT_QPA_PLATFORM=offscreen timeout 30 "$bin/zahlora" "$home/tips.tlt" >/dev/null 2>&1 ||
    fail "a second start did not hand its tip file to the running window"
kill -0 "$window_pid" 2>/dev/null || fail "the running window ended"
kill "$window_pid"
wait "$window_pid" 2>/dev/null || true
kill -0 "$window_pid" 2>/dev/null && fail "the window still runs after it was ended"
window_pid=""

# ---- A first start on a German desktop, an import and the shipped history's check -------------
# (its own home: the first start is the one that takes the desktop's language)
step "a first start on a German desktop, an import of a results file, verify"
dehome=$work/home-de
install -d -o nobody -g nogroup -m 700 "$dehome" "$dehome/run"
as_german() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$dehome" XDG_RUNTIME_DIR="$dehome/run" PATH=/usr/bin:/bin LANG=de_DE.UTF-8 "$@"
}
printf '3,9,17,24,31,40\r\n' >"$dehome/tips.tlt"
chown nobody:nogroup "$dehome/tips.tlt"
as_german env QT_QPA_PLATFORM=offscreen timeout 120 "$bin/zahlora" D "$dehome/tips.tlt" >/dev/null 2>&1 ||
    fail "the window's first start on a German desktop did not end"
grep -q '^Sprache=int:0$' "$dehome/.config/Tessmar/settings.conf" ||
    fail "a first start on a German desktop did not take German: $(grep Sprache "$dehome/.config/Tessmar/settings.conf")"
out=$(as_german "$bin/zahlora-cli" verify) || fail "verify finds faults in the installed history: $out"
printf 'Draw number,Draw date,Winning Number 1,Winning Number 2,Winning Number 3,Winning Number 4,Winning Number 5,Winning Number 6,Supplementary Number 1,Supplementary Number 2\r\n4626,27/12/2025,3,5,20,26,28,40,22,42\r\n4628,03/01/2026,2,9,16,23,30,37,44,1\r\n' \
    >"$dehome/results.csv"
chown nobody:nogroup "$dehome/results.csv"
out=$(as_german "$bin/zahlora-cli" import-csv --merge "$dehome/results.csv") || fail "import-csv --merge failed: $out"
echo "$out" | grep -q '^Neue Ziehungen: 1$' || fail "the import did not report its new draw in German: $out"
echo "$out" | grep -q '^Schon gespeichert: 1$' || fail "the import did not find the stored draw: $out"
as_german "$bin/zahlora-cli" info | grep -q '^records: 2054$' || fail "the imported draw is not in the history"
[ -f "$dehome/.local/share/Tessmar/Zahlora/ZahlenAU.dat.bak" ] || fail "the import kept no ZahlenAU.dat.bak"
# ---- end of the German first start and the import ---------------------------------------------

step "passed in $(($(date +%s) - started)) s"

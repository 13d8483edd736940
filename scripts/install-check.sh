#!/usr/bin/env bash
# Checks the Debian packages as a packager and a new user meet them:
#
#   scripts/install-check.sh [DIR]   # the packages in DIR (scripts/build-packages.sh DIR); without
#                                    # DIR it builds them first, without their tests
#
# 1. lintian on the build (errors and warnings fail; every override says why),
# 2. hardening-check and no RUNPATH on every program,
# 3. the file list of each package, and zahlora-site's dependencies (QtCore and QtNetwork only),
# 4. both installed with dpkg --root into a throw-away root (maintainer scripts included, no
#    service started): the desktop entry, the metainfo and the file type validated there, the
#    service enabled and rated by systemd-analyze security,
# 5. the installed programs run from the root made read-only, as the unprivileged user nobody
#    with a home of its own: info, home, enter, --help and --version without a display, and the
#    window (offscreen) with a tip file argument, once in the "D" mode and once handing the file
#    to a running window; zahlora-site answers a draw request,
# 6. both purged, which leaves nothing behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)

fail() { echo "install-check: $*" >&2; exit 1; }
step() { echo "install-check: $*"; }

for tool in desktop-file-validate appstreamcli dpkg dpkg-deb lintian hardening-check readelf setpriv python3 \
    systemd-analyze; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --test installs it)"
done

packages=${1:-}
if [ -z "$packages" ]; then
    packages=$root/build-deb/packages
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$root/scripts/build-packages.sh" "$packages"
fi
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
app_deb=$packages/zahlora_${version}_$arch.deb
site_deb=$packages/zahlora-site_${version}_$arch.deb
changes=$packages/zahlora_${version}_$arch.changes
for f in "$app_deb" "$site_deb" "$changes"; do
    [ -f "$f" ] || fail "missing: $f (scripts/build-packages.sh builds it)"
done

work=$(mktemp -d)
cleanup() {
    [ -n "${window_pid:-}" ] && kill "$window_pid" 2>/dev/null || true
    [ -n "${site_pid:-}" ] && kill "$site_pid" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# 1. lintian: errors and warnings fail the check; the informational and pedantic tags are shown.
step "lintian"
lintian --fail-on error,warning --display-info --display-experimental --pedantic --tag-display-limit 0 "$changes" ||
    fail "lintian found errors or warnings"

# 2. Hardened programs without RUNPATH.
step "hardening-check"
unpacked=$work/unpacked
dpkg-deb -x "$app_deb" "$unpacked"
dpkg-deb -x "$site_deb" "$unpacked"
for program in zahlora zahlora-cli zahlora-site; do
    # Control-flow protection (-fcf-protection) is not among the flags of this Debian's
    # dpkg-buildflags (its "branch" feature came with dpkg 1.22), so it is not asked for.
    hardening-check --quiet --nocfprotection --nofortify "$unpacked/usr/bin/$program" ||
        fail "$program is not hardened"
    # A program whose only fortifiable calls are memcpy, memmove and memset with sizes the compiler
    # cannot know keeps the plain calls although it was built with _FORTIFY_SOURCE (hardening-check
    # then says "only unprotected functions"); so does the site's one recv, which reads into the
    # buffer its callers pass with that buffer's size. Any other unprotected function fails.
    unprotected=$(hardening-check --verbose --nocfprotection "$unpacked/usr/bin/$program" |
        sed -n 's/^\tunprotected: //p' | grep -vxE 'memcpy|memmove|memset|recv' || true)
    [ -z "$unprotected" ] || fail "$program calls unprotected functions: $unprotected"
    ! readelf -d "$unpacked/usr/bin/$program" | grep -Eq 'RUNPATH|RPATH' || fail "$program carries a RUNPATH"
done

# 3. What each package holds.
step "the packages' files"
contents() { dpkg-deb --fsys-tarfile "$1" | tar -t | sed -n 's|^\./||; /[^/]$/p' | sort; }
app_files=(
    usr/bin/zahlora usr/bin/zahlora-cli
    usr/share/zahlora/ZahlenAU.dat usr/share/zahlora/yippee.wav usr/share/zahlora/Script/Lottohelden.tks
    usr/share/zahlora/land/Zahlora.txt
    usr/share/zahlora/Kugelwerk.pdf usr/share/zahlora/Kugelwerk.en.pdf
    usr/share/doc/zahlora/Kugelwerk.pdf usr/share/doc/zahlora/Kugelwerk.en.pdf
    usr/share/doc/zahlora/README.md.gz usr/share/doc/zahlora/copyright usr/share/doc/zahlora/changelog.gz
    usr/share/applications/de.tessmar.Zahlora.desktop
    usr/share/metainfo/de.tessmar.Zahlora.metainfo.xml
    usr/share/mime/packages/de.tessmar.Zahlora.xml
    usr/share/icons/hicolor/scalable/apps/de.tessmar.Zahlora.svg
    usr/share/man/man1/zahlora.1.gz usr/share/man/man1/zahlora-cli.1.gz
    usr/share/bash-completion/completions/zahlora-cli
    usr/share/lintian/overrides/zahlora
)
for size in 16 24 32 48 64 128 256; do
    app_files+=("usr/share/icons/hicolor/${size}x${size}/apps/de.tessmar.Zahlora.png")
done
for code in de en fr sp id ru; do
    app_files+=("usr/share/zahlora/land/meldungen.txt.$code" "usr/share/zahlora/land/Radio3.txt.$code")
    [ "$code" = de ] || app_files+=("usr/share/zahlora/land/Zahlora.txt.$code")
done
site_files=(
    usr/bin/zahlora-site usr/share/man/man1/zahlora-site.1.gz
    usr/share/zahlora-site/saturday-lotto-1986-2025.csv
    lib/systemd/system/zahlora-site.service
    usr/share/doc/zahlora-site/copyright usr/share/doc/zahlora-site/changelog.gz
    usr/share/lintian/overrides/zahlora-site
)
check_files() { # PACKAGE FILE...: exactly these files (further language files allowed)
    local deb=$1
    shift
    local listed
    listed=$(contents "$deb")
    for f in "$@"; do
        grep -qxF "$f" <<<"$listed" || fail "missing from $(basename "$deb"): $f"
    done
    local unexpected
    unexpected=$(grep -v '^usr/share/zahlora/land/' <<<"$listed" | comm -23 - <(printf '%s\n' "$@" | sort) || true)
    [ -z "$unexpected" ] || fail "unexpected files in $(basename "$deb"): $unexpected"
}
check_files "$app_deb" "${app_files[@]}"
check_files "$site_deb" "${site_files[@]}"
file -b "$unpacked/usr/share/icons/hicolor/48x48/apps/de.tessmar.Zahlora.png" | grep -q '48 x 48' || fail "the 48x48 icon is not 48 x 48"
depends=$(dpkg-deb -f "$app_deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "zahlora's dependencies do not come from dpkg-shlibdeps: $depends"
site_depends=$(dpkg-deb -f "$site_deb" Depends)
grep -q 'libqt6network6' <<<"$site_depends" || fail "zahlora-site's dependencies do not come from dpkg-shlibdeps: $site_depends"
! grep -Eq 'libqt6(gui|widgets|charts|multimedia|opengl)' <<<"$site_depends" ||
    fail "zahlora-site depends on more than QtCore and QtNetwork: $site_depends"
step "zahlora-site: Depends: $site_depends"

# 4. Installed into a throw-away root. The maintainer scripts run outside it (dpkg's chrootless
# mode: the root has no shell), with DPKG_ROOT pointing the service's enabling at it; a
# policy-rc.d there keeps any service from starting.
step "installing both packages with dpkg --root"
tree=$work/root
mkdir -p "$tree/var/lib/dpkg/info" "$tree/var/lib/dpkg/updates" "$tree/usr/sbin"
touch "$tree/var/lib/dpkg/status"
printf '#!/bin/sh\nexit 101\n' >"$tree/usr/sbin/policy-rc.d"
chmod 755 "$tree/usr/sbin/policy-rc.d"
# dpkg's complaints about the dependencies the empty root lacks go to dpkg.log, shown on failure.
in_root() {
    dpkg --root="$tree" --force-script-chrootless --force-depends --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; return 1; }
}
in_root -i "$app_deb" "$site_deb" || fail "dpkg --root could not install the packages"
[ "$(dpkg-query --root="$tree" -W -f='${Status} ' zahlora zahlora-site)" = "install ok installed install ok installed " ] ||
    fail "the packages are not both installed and configured"

step "validating the desktop entry, the metainfo, the file type and the service"
share=$tree/usr/share
desktop-file-validate "$share/applications/de.tessmar.Zahlora.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/de.tessmar.Zahlora.metainfo.xml"
release_date=$(date -u +%F -d "$(dpkg-parsechangelog -l "$root/debian/changelog" -S Date)")
grep -q "<release version=\"$version\" date=\"$release_date\"" "$share/metainfo/de.tessmar.Zahlora.metainfo.xml" ||
    fail "the metainfo's release is not the changelog's $version of $release_date"
python3 - "$share/mime/packages/de.tessmar.Zahlora.xml" "$share/icons/hicolor/scalable/apps/de.tessmar.Zahlora.svg" <<'PY'
import sys, xml.etree.ElementTree as ET
ns = "{http://www.freedesktop.org/standards/shared-mime-info}"
mime = ET.parse(sys.argv[1]).getroot().find(ns + "mime-type")
assert mime.get("type") == "application/x-zahlora-tips", mime.get("type")
assert mime.find(ns + "glob").get("pattern") == "*.tlt"
assert ET.parse(sys.argv[2]).getroot().tag.endswith("svg")
PY
grep -q '^Exec=zahlora %f$' "$share/applications/de.tessmar.Zahlora.desktop" || fail "Exec is not 'zahlora %f'"
[ -f "$share/doc/zahlora/Kugelwerk.pdf" ] || fail "the guide's link in /usr/share/doc/zahlora does not lead to it"
unit=$tree/lib/systemd/system/zahlora-site.service
grep -q '^ExecStart=/usr/bin/zahlora-site ' "$unit" || fail "the service does not run /usr/bin/zahlora-site"
[ -L "$tree/etc/systemd/system/multi-user.target.wants/zahlora-site.service" ] || fail "the service is not enabled"
systemd-analyze security --offline=true --threshold=20 "$unit" >"$work/security.txt" ||
    fail "systemd-analyze security rates the service above 2.0: $(tail -1 "$work/security.txt")"
step "$(tail -1 "$work/security.txt" | sed 's/→ //')"
[ "$("$tree/usr/bin/zahlora" --version)" = "Zahlora $version" ] || fail "zahlora --version is not the changelog's $version"

# 5. The installed programs, from the read-only root, run by nobody with a home of its own.
step "running the installed programs as nobody from the read-only root"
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

# zahlora-site from the root, on the bundled history its service starts with.
site_out=$work/site.out
as_nobody "$bin/zahlora-site" --port 0 --draws "$tree/usr/share/zahlora-site/saturday-lotto-1986-2025.csv" \
    >"$site_out" 2>/dev/null &
site_pid=$!
for _ in $(seq 1 100); do
    grep -q 'listening on' "$site_out" 2>/dev/null && break
    sleep 0.1
done
address=$(sed -n 's/^zahlora-site listening on \(http:[^ ]*\)$/\1/p' "$site_out")
[ -n "$address" ] || fail "zahlora-site did not start: $(cat "$site_out")"
answer=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=10).read().decode())' \
    "${address}zahlen/lotto_neu.asp?Programm=Zahlora&Datum=20251227") || fail "zahlora-site did not answer"
grep -q '^20251227,' <<<"$answer" || fail "zahlora-site did not serve the bundled history: $answer"
kill "$site_pid"
wait "$site_pid" 2>/dev/null || true
site_pid=""

# 6. Purged, the packages leave nothing behind but dpkg's own records.
step "purging both packages"
chmod -R u+w "$tree"
in_root --purge zahlora zahlora-site || fail "dpkg --root could not purge the packages"
left=$(cd "$tree" && find . -mindepth 1 ! -type d ! -path './var/lib/dpkg/*' ! -path ./usr/sbin/policy-rc.d)
[ -z "$left" ] || fail "left behind after the purge: $left"

step "passed in $(($(date +%s) - started)) s"

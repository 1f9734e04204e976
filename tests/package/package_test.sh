#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack, read by lintian, unpacked into a scratch
# root and started from there offscreen on a fresh data folder; its menu entry and AppStream
# metainfo validated by their own tools.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/out/kalamo_*_amd64.deb)
lintian --fail-on error "$deb"

root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/app.kalamo.Kalamo.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/app.kalamo.Kalamo.metainfo.xml"
for program in kalamo kalamo-desktop kalamo-pack kalamo-server; do
  test -x "$root/usr/bin/$program" || { echo "missing /usr/bin/$program"; exit 1; }
  page="$root/usr/share/man/man1/$program.1.gz"
  test -s "$page" || { echo "missing manual page $program.1"; exit 1; }
  # The page renders without a single warning from groff.
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -K utf8 -ww -z 2>&1)
  test -z "$warnings" || { echo "$program.1: $warnings"; exit 1; }
done
"$root/usr/bin/kalamo-server" --help >/dev/null

# Started from the installed path: the shipped packs beside the program are copied into the new
# data folder and the passage opens.
QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/usr/bin/kalamo-desktop" --self-test --data-dir "$work/data" --expect-reference "Jo 3" "João 3"
for pack in livre web; do
  test -s "$work/data/packs/$pack.db" || { echo "shipped pack $pack not installed"; exit 1; }
done

# The same program installed for one user, as the per-user bundle does: a versioned folder, a
# stable launcher that starts it, and a menu entry pointing at the launcher.
XDG_DATA_HOME="$work/xdg" "$root/usr/lib/kalamo/kalamo-desktop" --install-for-user \
  --data-dir "$work/user"
launcher="$work/user/app/kalamo-desktop"
test -x "$launcher" || { echo "no launcher at $launcher"; exit 1; }
grep -q "Exec=\"$launcher\"" "$work/xdg/applications/app.kalamo.Kalamo.desktop"
desktop-file-validate "$work/xdg/applications/app.kalamo.Kalamo.desktop"
QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$launcher" --self-test --data-dir "$work/user" --expect-reference "Sl 23" "Salmos 23"
echo "pacote ok: $(basename "$deb")"

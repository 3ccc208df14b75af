#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, unpacks it into
# a throw-away root and starts the installed program until its window shows.
# Runs inside xvfb-run.
#
# usage: package.sh <cpack> <build dir> <desktop id>
set -euo pipefail

cpack=$1
build=$2
id=$3
export QT_QPA_PLATFORM=xcb

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the binary: the Qt libraries it links must be there.
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ",$depends" =~ [,\ ]$library[\ ,\(] || ",$depends" =~ [,\ ]$library$ ]] \
        || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

root=$work/root
dpkg -x "$deb" "$root"
binary=$root/usr/bin/knives
[ -x "$binary" ] || fail "no executable usr/bin/knives in the package"
if readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "the installed binary still looks for libraries in the build tree"
fi
for file in "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"; do
    [ -f "$root/$file" ] || fail "no $file in the package"
done
for size in 16 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon in the package"
    file -b "$icon" | grep -q "PNG image data, $size x $size," \
        || fail "the ${size}x${size} icon is $(file -b "$icon")"
done
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" \
    || fail "the desktop entry does not name the installed icon"

"$binary" >"$work/knives.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 15))
until xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/knives.log" >&2; fail "the installed program exited"; }
    [ "$SECONDS" -lt "$deadline" ] || fail "the installed program showed no window within 15 s"
    sleep 0.05
done
echo "PASS: the installed program shows its window"

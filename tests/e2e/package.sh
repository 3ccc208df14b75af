#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured and built tree, builds it again
# to see the same bytes, builds it from the sources in two fresh build folders
# on two file systems (a tmpfs and a disk) to see the same bytes again, checks
# it with lintian, unpacks it into a throw-away root, checks what is there and
# starts the installed program until its window shows, in the X server that
# ownxvfb.sh started.
#
# usage: package.sh <cpack> <build dir> <desktop id> <icon size>...
set -euo pipefail

cpack=$1
build=$2
id=$3
shift 3
sizes=("$@")
export QT_QPA_PLATFORM=xcb
# What lintian, dpkg-deb, tar, file and convert print is read below: in one
# locale that exists everywhere, whatever the caller's.
export LC_ALL=C.UTF-8
unset LANGUAGE

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Started from an empty folder without -B, cpack must leave that folder alone
# and write the package and its scratch files into the build tree.
mkdir "$work/cwd"
rm -f "$build"/package/*.deb
(cd "$work/cwd" && env -u SOURCE_DATE_EPOCH "$cpack" --config "$build/CPackConfig.cmake" -G DEB) \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
[ -z "$(ls -A "$work/cwd")" ] \
    || fail "cpack wrote into the folder it ran from: $(ls -A "$work/cwd")"
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb"): $(sha256sum "$deb" | cut -d ' ' -f 1)"

# The same sources make the same package. Built again in a later second, it
# has the same bytes, and every file in it carries the time of the sources'
# last commit; without git history, the date of the changelog's last entry,
# and cpack says so.
# usage: package_again <folder> [environment...]; sets again to the package.
package_again() {
    local folder=$1 start
    shift
    start=$(date +%s)
    while [ "$(date +%s)" = "$start" ]; do sleep 0.1; done
    env -u SOURCE_DATE_EPOCH "$@" "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$folder" \
        >"$folder.log" 2>&1 || { cat "$folder.log" >&2; fail "cpack could not build the package again"; }
    again=$(echo "$folder"/*.deb)
    [ -f "$again" ] || fail "the second cpack run made no single .deb: $again"
}
# Sets times to the distinct modification times of the package's files.
file_times() {
    times=$(dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time --utc 2>/dev/null \
        | awk '{ print $4 " " $5 }' | sort -u)
}
epoch_time() { date -u -d "@$1" '+%Y-%m-%d %H:%M:%S'; }

package_again "$work/again"
echo "built again: $(sha256sum "$again" | cut -d ' ' -f 1)"
cmp "$deb" "$again" || fail "two cpack runs of the same build made different packages"
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if up=$(git -C "$source" rev-parse --show-cdup 2>/dev/null) && [ -z "$up" ] \
    && commit=$(git -C "$source" log -1 --format=%ct 2>/dev/null) && [ -n "$commit" ]; then
    file_times "$deb"
    [ "$times" = "$(epoch_time "$commit")" ] \
        || fail "the package's files carry $times, not the last commit's time $(epoch_time "$commit")"
else
    echo "no git history in $source: the files' times are checked below only"
fi
# Without git history: the time `git archive` wrote into a tarball's
# packaging/sourcedate, or else the changelog's date.
package_again "$work/nogit" GIT_DIR="$work/no-such-repository"
grep -qF "No git history" "$work/nogit.log" || fail "without git history cpack did not say so"
file_times "$again"
archived=$(grep -E '^[0-9]+$' "$source/packaging/sourcedate" || true)
if [ -n "$archived" ]; then
    [ "$times" = "$(epoch_time "$archived")" ] \
        || fail "without git history the package's files carry $times, not the archived commit's time"
else
    changelog=$(sed -n 's/^ -- .*  \([^ ].*\)$/\1/p' "$source/packaging/changelog.in")
    [ "$times" = "$(date -u -d "$changelog" '+%Y-%m-%d %H:%M:%S')" ] \
        || fail "without git history the package's files carry $times, not the changelog's $changelog"
fi

# The same sources make the same package in any fresh build folder: built by
# the packagers' command on a tmpfs and on a disk, the two are the same bytes
# (cpack's own Installed-Size counts what folders take on the file system).
fs_type() { stat -f -c %T "$1"; }
first_folder() {
    local want=$1 folder
    shift
    for folder in "$@"; do
        [ -d "$folder" ] && [ -w "$folder" ] || continue
        if { [ "$want" = tmpfs ] && [ "$(fs_type "$folder")" = tmpfs ]; } \
            || { [ "$want" = disk ] && [[ ! "$(fs_type "$folder")" =~ ^(tmpfs|ramfs)$ ]]; }; then
            echo "$folder"
            return
        fi
    done
    return 1
}
on_tmpfs=$(first_folder tmpfs "$work" /dev/shm) || fail "no tmpfs to build in (not /tmp, not /dev/shm)"
on_disk=$(first_folder disk "$build" /var/tmp "$HOME") || fail "no folder off a tmpfs to build in"
fresh=()
trap 'rm -rf "${fresh[@]}"; cleanup' EXIT
for place in "$on_tmpfs" "$on_disk"; do
    folder=$(mktemp -d "$place/fresh-package.XXXXXX")
    fresh+=("$folder")
    env -u SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL=4 bash "$source/scripts/package.sh" \
        "$folder/build" >"$folder/out" 2>&1 || { cat "$folder/out" >&2; fail "the packagers' command failed in $folder"; }
    made=("$folder"/build/package/*.deb)
    echo "fresh build on $(fs_type "$place") ($place): $(sha256sum "${made[0]}" | cut -d ' ' -f 1)"
done
first=$(echo "${fresh[0]}"/build/package/*.deb) second=$(echo "${fresh[1]}"/build/package/*.deb)
cmp "$first" "$second" || {
    # Where they differ: the control fields, and which files.
    diff <(dpkg-deb -f "$first") <(dpkg-deb -f "$second") >&2 || true
    diff <(dpkg-deb --ctrl-tarfile "$first" | tar -xO ./md5sums) \
        <(dpkg-deb --ctrl-tarfile "$second" | tar -xO ./md5sums) >&2 || true
    fail "two fresh builds of the same sources, on $(fs_type "$on_tmpfs") and $(fs_type "$on_disk"), made different packages"
}

echo "lintian --fail-on error,warning --display-info:"
# lintian leaves its scratch files (mldbm-elf-*) in the temporary folder: one
# that goes with the rest of this script's.
mkdir "$work/lintian-tmp"
TMPDIR=$work/lintian-tmp lintian --fail-on error,warning --display-info "$deb" 2>&1 \
    | tee "$work/lintian.log" \
    || fail "lintian found errors or warnings"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the binary: the Qt libraries it links must be there.
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ ",$depends" =~ [,\ ]$library[\ ,\(] || ",$depends" =~ [,\ ]$library$ ]] \
        || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
# Qt loads its Wayland plugin at run time, so only a recommendation brings it.
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "the package does not recommend qt6-wayland"

root=$work/root
dpkg -x "$deb" "$root"
binary=$root/usr/games/knives
[ -x "$binary" ] || fail "no executable usr/games/knives in the package"
[ ! -e "$root/usr/bin" ] || fail "the package has a usr/bin: $(ls "$root/usr/bin")"
if readelf -d "$binary" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "the installed binary still looks for libraries in the build tree"
fi
for file in "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/man/man6/knives.6.gz usr/share/doc/knives/copyright \
    usr/share/doc/knives/changelog.gz "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "usr/share/icons/hicolor/symbolic/apps/$id-symbolic.svg"; do
    [ -f "$root/$file" ] || fail "no $file in the package"
done

# Each PNG icon: the size its folder names, square, and the drawing filling it
# to the usual margins: neither a small picture lost in the middle nor one
# cut off at the edges.
for size in "${sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon in the package"
    file -b "$icon" | grep -q "PNG image data, $size x $size," \
        || fail "the ${size}x${size} icon is $(file -b "$icon")"
    read -r w h x y < <(convert "$icon" -alpha extract -format '%@\n' info: | tr 'x+' '  ')
    echo "icon $size: drawing ${w}x${h} at +$x+$y"
    larger=$((w > h ? w : h))
    [ $((larger * 100)) -ge $((size * 80)) ] \
        || fail "the ${size}x${size} icon's drawing spans only $larger px"
    if [ "$size" -ge 32 ]; then
        [ "$x" -ge 1 ] && [ "$y" -ge 1 ] \
            && [ $((x + w)) -lt "$size" ] && [ $((y + h)) -lt "$size" ] \
            || fail "the ${size}x${size} icon's drawing touches its edge"
    fi
    centre_x=$((2 * x + w - size)) centre_y=$((2 * y + h - size))
    [ "${centre_x#-}" -le $((size / 5)) ] && [ "${centre_y#-}" -le $((size / 5)) ] \
        || fail "the ${size}x${size} icon's drawing is off centre"
done

entry=$root/usr/share/applications/$id.desktop
grep -qx "Icon=$id" "$entry" || fail "the desktop entry does not name the installed icon"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
# Debian finds games in /usr/games; the entry's command must be the program there.
[ "$command" = knives ] || [ "$command" = /usr/games/knives ] \
    || fail "the desktop entry runs $command, not the installed knives"

"$binary" >"$work/knives.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 15))
until xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/knives.log" >&2; fail "the installed program exited"; }
    [ "$SECONDS" -lt "$deadline" ] || fail "the installed program showed no window within 15 s"
    sleep 0.05
done
echo "PASS: the installed program shows its window"

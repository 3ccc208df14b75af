#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets a Debian package's Installed-Size as dpkg-gencontrol reckons it: each
# file and link its size in KiB rounded up, each folder 1 KiB; so the figure
# depends on the files alone, not on the file system the package was packed
# on. Rewrites the package's control archive, every member with the time
# SOURCE_DATE_EPOCH names, and the package itself with ar's deterministic
# headers, so the same files still make the same bytes.
#
# usage: installedsize.sh <package.deb>
set -euo pipefail
deb=$(realpath "$1")
epoch=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH names no time}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

size=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner \
    | awk '{ if ($1 ~ /^[-lh]/) kib += int(($3 + 1023) / 1024); else kib += 1 } END { print kib }')

cd "$work"
mapfile -t members < <(ar t "$deb")
ar x "$deb"
control=$(printf '%s\n' "${members[@]}" | grep '^control\.tar')
[ "$control" = control.tar.gz ] || { echo "installedsize.sh: $control is not gzip" >&2; exit 1; }
mkdir files
tar -xzf control.tar.gz -C files
mapfile -t entries < <(tar -tzf control.tar.gz)
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" files/control
tar -C files --format=gnu --owner=root:0 --group=root:0 --mtime="@$epoch" \
    --no-recursion -cf - "${entries[@]}" | gzip -9n >control.tar.gz
rm "$deb"
ar rcD "$deb" "${members[@]}"

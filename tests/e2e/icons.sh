#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Each scalable icon opens where no PNG size fits: GTK desktops render it with
# gdk-pixbuf (the thumbnailer, at 96 px), Qt with its SVG renderer (makeicons,
# the build's own icon renderer). Both renders must cover a fair part of the
# square and show the same picture.
#
# usage: icons.sh <makeicons> <icon.svg>...
set -euo pipefail

makeicons=$1
shift

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() { echo "FAIL (icons): $*" >&2; exit 1; }

for svg in "$@"; do
    name=$(basename "$svg" .svg)
    gdk=$work/$name-gdk.png
    gdk-pixbuf-thumbnailer -s 96 "$svg" "$gdk" 2>"$work/gdk.err" && [ -s "$gdk" ] \
        || fail "gdk-pixbuf cannot render $name: $(cat "$work/gdk.err")"
    file -b "$gdk" | grep -q "PNG image data, 96 x 96," || fail "gdk-pixbuf made $(file -b "$gdk")"
    "$makeicons" "$svg" "$work/qt" "$name" 96 || fail "Qt SVG cannot render $name"
    qt=$work/qt/96x96/apps/$name.png

    # The share of the square the drawing covers, and how far the two renders
    # are apart (root mean square over all channels, 0 to 1).
    covers() {
        local coverage
        coverage=$(convert "$2" -alpha extract -format '%[fx:mean]' info:)
        awk -v c="$coverage" 'BEGIN { exit !(c >= 0.15) }' \
            || fail "$1's render of $name is blank or nearly so: it covers $coverage of the square"
        echo "$coverage"
    }
    gdkCoverage=$(covers gdk-pixbuf "$gdk")
    qtCoverage=$(covers "Qt SVG" "$qt")
    apart=$(compare -metric RMSE "$gdk" "$qt" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true)
    [ -n "$apart" ] || fail "could not compare the renders of $name"
    awk -v d="$apart" 'BEGIN { exit !(d <= 0.02) }' \
        || fail "gdk-pixbuf and Qt draw $name differently (RMSE $apart)"
    echo "$name at 96 px: covers $gdkCoverage (gdk-pixbuf), $qtCoverage (Qt SVG); RMSE $apart apart"
done
echo "PASS (icons)"

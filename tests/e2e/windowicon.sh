#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# The window manager gets the game's icon: under openbox, _NET_WM_ICON is on
# the game's window within a second of the window showing, and holds square
# pictures of the usual sizes.
#
# usage: windowicon.sh <path to knives>
set -euo pipefail

knives=$1
export QT_QPA_PLATFORM=xcb

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "FAIL (window icon): $*" >&2
    exit 1
}

wm=""
stop_window_manager() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null || true
        wait "$wm" 2>/dev/null || true
    fi
    cleanup
}
trap stop_window_manager EXIT

openbox >"$work/openbox.log" 2>&1 &
wm=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 10 wm_ready || fail "openbox did not take the screen within 10 s"

# No icon theme of the machine's may stand in for the built-in icon.
XDG_DATA_DIRS="$work" "$knives" >"$work/knives.log" 2>&1 &
pid=$!
poll 15 find_window || fail "no visible window named Form1 within 15 s"
shown=$(date +%s%N)

has_icon() { xprop -id "$wid" _NET_WM_ICON >"$work/icon" 2>/dev/null && grep -q '^_NET_WM_ICON(CARDINAL)' "$work/icon"; }
until has_icon; do
    [ $(($(date +%s%N) - shown)) -lt 1000000000 ] || fail "no _NET_WM_ICON within 1 s of the window showing"
    sleep 0.02
done
for size in 16 32 48; do
    grep -q "Icon ($size x $size)" "$work/icon" || fail "_NET_WM_ICON has no $size x $size picture"
done
echo "window icon: $(grep -c '^[[:space:]]*Icon (' "$work/icon") pictures, $((($(date +%s%N) - shown) / 1000000)) ms after the window showed"

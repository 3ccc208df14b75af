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
deadline "${KNIVES_DEADLINE:-50}"
failLabel="window icon"

fail() { fail_with_logs "$@"; }

openbox >"$work/openbox.log" 2>&1 &
helpers+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll 10 wm_ready || fail "openbox did not take the screen within 10 s"

# No icon theme of the machine's may stand in for the built-in icon.
XDG_DATA_DIRS="$work" "$knives" >"$work/knives.log" 2>&1 &
pid=$!
poll 40 find_window || fail "no visible window named Form1 within 40 s"
shown=$(date +%s%N)

# The icon at the usual sizes; anything else in the property, or nothing,
# keeps the test waiting.
has_icon() {
    xprop -id "$wid" _NET_WM_ICON >"$work/icon" 2>/dev/null || return 1
    local size
    for size in 16 32 48; do
        grep -q "Icon ($size x $size)" "$work/icon" || return 1
    done
}
until has_icon; do
    [ $(($(date +%s%N) - shown)) -lt 1000000000 ] \
        || fail "no _NET_WM_ICON with 16, 32 and 48 pixel pictures within 1 s of the window showing: $(head -c 200 "$work/icon")"
    sleep 0.02
done
echo "window icon: $(grep -c '^[[:space:]]*Icon (' "$work/icon") pictures, $((($(date +%s%N) - shown) / 1000000)) ms after the window showed"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Where the window stands once shown, in an X server of the script's own.
#
# usage: placement.sh <path to knives> <scenario>
# Exits with 77, which ctest counts as skipped, where the machine was too slow
# for the scenario to say anything.
# Scenarios:
#   storm_at_map  without a window manager, the window resized over and over
#                 from the moment it maps, within its first second: it stays
#                 where it was placed.
#   work_area     under openbox with margins, which leave a work area smaller
#                 than the screen and off its centre: the frame is centred on
#                 the work area, not on the screen.
set -euo pipefail

knives=$1
scenario=$2
failLabel="placement, $scenario"
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
use_xcb
fail() { fail_with_logs "$@"; }


# The window manager and the game write their caches and settings here, and
# the game runs without a session bus, so that it starts none of its own.
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
mkdir -p "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"

start_xvfb 1024x768x24 || fail "Xvfb gave no display number"
export DISPLAY=":$display"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_game() {
    "$knives" >"$work/knives.log" 2>&1 &
    pid=$!
}

scenario_storm_at_map() {
    start_game
    poll 40 find_window || fail "no visible window named Form1 within 40 s"
    local found X Y WIDTH HEIGHT SCREEN WINDOW
    found=$(now_ms)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local startX=$X startY=$Y
    # Sizes a few milliseconds apart, so that the game reads some of them
    # while the server has applied more; all sent at once, within the
    # window's first second.
    local commands=()
    RANDOM=7
    for _ in $(seq 1 40); do
        commands+=(windowsize "$wid" $((250 + RANDOM % 500)) $((200 + RANDOM % 400))
            sleep "0.00$((RANDOM % 5))")
    done
    xdotool "${commands[@]}"
    local stormed=$(($(now_ms) - found))
    if [ "$stormed" -gt 800 ]; then
        # Only a storm within the window's first second says anything.
        echo "SKIP (placement, $scenario): the storm ended ${stormed} ms after the window was found"
        exit 77
    fi
    # Past the window's first second, a move of the game's would have come.
    sleep 1.2
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$X" -eq "$startX" ] && [ "$Y" -eq "$startY" ] \
        || fail "a storm of sizes right after mapping moved the window from ($startX, $startY) to ($X, $Y)"
    kill -0 "$pid" 2>/dev/null || fail "the game ended during the storm"
    echo "storm of 40 sizes over ${stormed} ms from the window's mapping: it stayed at ($X, $Y)"
}

# The frame: the client window grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
frame_geometry() {
    local extents info
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    local extLeft extRight extTop extBottom
    IFS=, read -r extLeft extRight extTop extBottom <<<"$extents"
    info=$(xwininfo -id "$wid")
    local clientX clientY clientW clientH
    clientX=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    clientY=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    clientW=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    clientH=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
    frameX=$((clientX - extLeft)) frameY=$((clientY - extTop))
    frameW=$((clientW + extLeft + extRight)) frameH=$((clientH + extTop + extBottom))
}

scenario_work_area() {
    # Margins such as a panel on the left and one at the top leave: the work
    # area's centre lies 65 px right of and 35 px below the screen's.
    cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>80</top><bottom>10</bottom><left>150</left><right>20</right></margins>
</openbox_config>
EOF
    openbox --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
    helpers+=($!)
    local areaX areaY areaW areaH
    work_area() {
        local area
        area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
        [ -n "$area" ] || return 1
        IFS=, read -r areaX areaY areaW areaH _ <<<"$area"
        [ "$areaX" -eq 150 ] && [ "$areaY" -eq 80 ]
    }
    poll 10 work_area || fail "openbox gave no work area within the margins within 10 s"

    start_game
    framed() { find_window && frame_geometry; }
    poll 40 framed || fail "no framed window named Form1 within 40 s"
    # Centred within a pixel, twice over.
    centred() {
        frame_geometry || return 1
        local dx=$((2 * frameX + frameW - 2 * areaX - areaW)) dy=$((2 * frameY + frameH - 2 * areaY - areaH))
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
    }
    poll 15 centred || fail "frame at ($frameX, $frameY) $frameW x $frameH is not centred on the work area ($areaX, $areaY) $areaW x $areaH"
    echo "frame at ($frameX, $frameY) $frameW x $frameH, centred on the work area ($areaX, $areaY) $areaW x $areaH"
}

case "$scenario" in
    storm_at_map | work_area) "scenario_$scenario" ;;
    *) echo "unknown scenario '$scenario'" >&2; exit 2 ;;
esac
echo "PASS (placement, $scenario)"

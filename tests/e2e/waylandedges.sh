#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Presses on the very edges of the scene under a Wayland compositor that
# leaves the window's frame to the client, so that Qt draws its own title bar
# and border around the window: weston, on its X11 backend inside an X server
# of the script's own. Every press lands on bare background on the scene's
# first or last device column or row, or on one of its corners, and each must
# score 500, read off the screen: the score box is set to "0" before each
# press, and the text's ink must then reach as far as "500" does. Then the
# game still hears its keys: File > Exit ends it.
#
# With "shm" last, Qt's Wayland client loads no client buffer integration
# (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none), as where there is no working
# EGL: Qt 6.4 then draws no decoration at all, and the presses on the edges
# must score all the same.
#
# usage: waylandedges.sh <path to knives> <weston's output scale> <QT_SCALE_FACTOR> [shm]
set -euo pipefail

knives=$1
outputScale=$2
qtScale=$3
buffers=${4:-}

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

what="output scale $outputScale, QT_SCALE_FACTOR $qtScale${buffers:+, $buffers buffers}"
fail() {
    echo "FAIL (wayland edges, $what): $*" >&2
    for log in weston knives; do
        if [ -s "$work/$log.log" ]; then
            echo "--- $log said (last lines):" >&2
            grep -v '^\[[0-9.]*\] *\(->\)\? *wl_\(surface\|buffer\|callback\|shm\)' "$work/$log.log" \
                | tail -n 20 >&2
        fi
    done
    if [ -n "${KNIVES_KEEP_LOGS:-}" ]; then
        local kept
        kept=$(mktemp -d -p "$KNIVES_KEEP_LOGS" "$(basename "$0" .sh).XXXXXX")
        cp "$work"/*.log "$kept"/ 2>/dev/null || true
        echo "--- the whole logs are in $kept" >&2
    fi
    exit 1
}

# The output in its logical pixels; the X server holds it at its scale.
readonly outputWidth=900 outputHeight=760 windowColour=C0C0FF
start_xvfb "$((outputWidth * outputScale + 16))x$((outputHeight * outputScale + 16))x24" \
    || fail "Xvfb gave no display number"
export DISPLAY=":$display"

# shellcheck source=weston.sh
source "$(dirname "${BASH_SOURCE[0]}")/weston.sh"
case "$buffers" in
"") ;;
shm) export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none ;;
*) fail "unknown buffers \"$buffers\" (only \"shm\")" ;;
esac

# No on-screen keyboard: it would cover the window's lower part.
start_weston '[input-method]' 'path=/bin/true' -- \
    --width=$outputWidth --height=$outputHeight --scale="$outputScale"

# Qt draws its own decoration unless told not to, which is what is tested.
WAYLAND_DISPLAY=knives QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 QT_SCALE_FACTOR=$qtScale \
    env -u DISPLAY -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_SCREEN_SCALE_FACTORS \
    "$knives" >"$work/knives.log" 2>&1 &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }
logged() { grep -qsF -- "$1" "$work/knives.log"; }
poll 40 logged 'xdg_toplevel' || fail "the game made no xdg_toplevel within 40 s"
poll 10 logged 'set_surrounding_text(' || fail "the score box never took the focus"

# The scene on the screen, in device pixels: the window colour's bounding box.
# It is as wide and high as the client area at the two scales together, give
# or take the last, partly covered device pixel.
shot=$work/shot.png
ratio=$(awk -v a="$outputScale" -v b="$qtScale" 'BEGIN { print a * b }')
expectedWidth=$(awk -v r="$ratio" -v w="$clientWidth" 'BEGIN { print int(w * r + 0.999) }')
expectedHeight=$(awk -v r="$ratio" -v h="$clientHeight" 'BEGIN { print int(h * r + 0.999) }')
box=""
drawn() {
    import -silent -window root "$shot"
    box=$(convert "$shot" -fill black +opaque "#$windowColour" -format "%@" info: 2>/dev/null)
    [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    sceneWidth=${BASH_REMATCH[1]} sceneHeight=${BASH_REMATCH[2]}
    sceneLeft=${BASH_REMATCH[3]} sceneTop=${BASH_REMATCH[4]}
    [ $((sceneWidth - expectedWidth)) -ge -1 ] && [ $((sceneWidth - expectedWidth)) -le 1 ] \
        && [ $((sceneHeight - expectedHeight)) -ge -1 ] && [ $((sceneHeight - expectedHeight)) -le 1 ]
}
poll 10 drawn || fail "the scene is not drawn at ${expectedWidth}x$expectedHeight (window colour over $box)"

# Where xdotool's pointer lands on the screen is read back from the motions
# the game is told, in the surface's logical pixels from its top-left: the
# top-left of Qt's decoration, where Qt draws one. That lies the
# decoration's left border (3 px) left of the scene; its top lies the
# decoration's bottom border (3 px) above the scene's bottom edge and the
# window's height, as the game told it, above that. Without a decoration
# the surface is only the menu bar and the scene, with no border around.
read -r _ _ windowWidth windowHeight < <(grep -o 'set_window_geometry([0-9, -]*)' "$work/knives.log" \
    | tail -n 1 | sed 's/.*(//; s/)//; s/,//g')
[ -n "${windowHeight:-}" ] || fail "the game told no window geometry"
# The two side borders together are 6 px; the scene's width is measured to a
# device pixel.
border=0
[ $((windowWidth * outputScale - sceneWidth)) -le $((3 * outputScale)) ] || border=3
# Where Qt decorates the window, the game lays its three edge strips as
# subsurfaces once the window is up; on a busy machine that can come after
# the scene's first frame, and until then an edge press is lost as it was
# before the strips. The test presses once they are there.
strips() { [ "$(grep -c 'get_subsurface(' "$work/knives.log")" -ge 3 ]; }
if [ "$border" -ne 0 ]; then
    poll 40 strips || fail "the game laid no edge strips within 40 s"
fi
originX=$((sceneLeft - border * outputScale))
originY=$((sceneTop + sceneHeight - (windowHeight - border) * outputScale))
pointer_lines() { grep -cs 'wl_pointer@[0-9]*\.\(motion\|enter\)(' "$work/knives.log" || true; }
# The pointer's last position in the surface, "x y" with the fractions.
motion() {
    grep -o 'wl_pointer@[0-9]*\.\(motion([0-9]*\|enter([0-9]*, wl_surface@[0-9]*\), [0-9.]*, [0-9.]*)' \
        "$work/knives.log" | tail -n 1 | sed 's/.*, \([0-9.]*\), \([0-9.]*\))$/\1 \2/'
}
# Moves xdotool's pointer to (x, y) and waits up to 2 s for the game to hear.
pointerX=-1 pointerY=-1
move_pointer() {
    [ "$1" -ne "$pointerX" ] || [ "$2" -ne "$pointerY" ] || return 0
    local before
    before=$(pointer_lines)
    xdotool mousemove --sync "$1" "$2"
    pointerX=$1 pointerY=$2
    heard() { [ "$(pointer_lines)" -gt "$before" ]; }
    poll 5 heard
}
# How far the pointer lies from device pixel (x, y) of the screen, in device
# pixels, as "dx dy".
miss() {
    local surfaceX surfaceY
    read -r surfaceX surfaceY < <(motion)
    awk -v s="$outputScale" -v x="$1" -v y="$2" -v ox="$originX" -v oy="$originY" \
        -v sx="$surfaceX" -v sy="$surfaceY" \
        'function round(v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5) }
         BEGIN { print round(x - (ox + sx * s)), round(y - (oy + sy * s)) }'
}
# Weston's X11 backend moves its own pointer by the X pointer's motions,
# from wherever it thinks it is, and stops it at the output's edges: pushed
# into the top-left corner, the two meet. What is left is corrected below.
xdotool mousemove --sync 9 9
xdotool mousemove --sync 0 0
offsetX=0 offsetY=0
# Puts the pointer on device pixel (x, y) of the screen, exactly, where the
# scene's own surface lies: any other surface reports positions of its own.
point_at() {
    local dx dy
    for _ in 1 2 3; do
        move_pointer $(($1 + offsetX)) $(($2 + offsetY)) || true
        read -r dx dy < <(miss "$1" "$2")
        [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ] || return 0
        offsetX=$((offsetX + dx)) offsetY=$((offsetY + dy))
    done
    fail "the pointer does not land on device pixel ($1, $2): it is $dx, $dy px off"
}

# The ink of the score box's text: how far right its dark pixels reach, in
# device pixels from the text's start. The box's text row lies 370 to 382
# logical pixels below the scene's top, from 58 px right of its left edge.
ink_width() {
    local x y w h
    read -r x y w h < <(awk -v r="$ratio" -v l="$sceneLeft" -v t="$sceneTop" \
        'BEGIN { printf "%d %d %d %d\n", l + 58 * r, t + 369 * r, 280 * r, 14 * r }')
    convert "$shot" -crop "${w}x${h}+$x+$y" -depth 8 txt:- \
        | awk -F'[ ,:()]+' 'NR > 1 && $3 < 100 && $4 < 100 && $5 < 100 && $1 > max { max = $1 }
                            END { print max + 0 }'
}
# "0" is about 8 logical pixels wide with the caret behind it, "500" 20 to 30.
zeroInk=$(awk -v r="$ratio" 'BEGIN { print int(12 * r) }')
fiveHundredInk=$(awk -v r="$ratio" 'BEGIN { print int(18 * r) }')
ink=""
reads_zero() {
    import -silent -window root "$shot"
    ink=$(ink_width)
    [ "$ink" -ge 1 ] && [ "$ink" -le "$zeroInk" ]
}
reads_500() {
    import -silent -window root "$shot"
    ink=$(ink_width)
    [ "$ink" -ge "$fiveHundredInk" ]
}

# A press on device pixel (x, y) of the scene, counted from its top-left, after
# the score box was set to 0; it must score 500. Presses that do not are
# listed, and the rest are still tried.
lost=""
press_scores() {
    local x=$1 y=$2 where=$3
    xdotool key --clearmodifiers ctrl+a type 0
    poll 10 reads_zero || fail "before the press on $where the score box does not read 0 (ink $ink px)," \
        "after these presses did not score: ${lost:-none}"
    xdotool mousemove --sync $((sceneLeft + x + offsetX)) $((sceneTop + y + offsetY)) click 1
    poll 10 reads_500 || lost="$lost; $where, device pixel ($x, $y) (the score's ink reaches $ink px)"
    alive || fail "the game ended after a press on $where"
}

# Bare background: the heads start 16 logical pixels right of the scene's left
# edge and 56 below its top, the score box ends 4 above its bottom edge, and
# the right crate starts 304 below its top.
right=$((sceneWidth - 1)) bottom=$((sceneHeight - 1))
at() { awk -v r="$ratio" -v p="$1" 'BEGIN { print int(p * r) }'; }
# Once the pointer lands exactly where it is aimed in the middle of the
# scene, it does everywhere on the output: the offset is the same.
point_at $((sceneLeft + $(at 200))) $((sceneTop + $(at 30)))
# A press there scores, as the screen shows it.
press_scores "$(at 200)" "$(at 30)" "the bare background above the heads"
press_scores 0 "$(at 120)" "the left column"
press_scores "$right" "$(at 120)" "the right column"
press_scores "$(at 200)" 0 "the top row"
press_scores "$(at 200)" "$bottom" "the bottom row"
press_scores 0 0 "the top-left corner"
press_scores "$right" 0 "the top-right corner"
press_scores 0 "$bottom" "the bottom-left corner"
press_scores "$right" "$bottom" "the bottom-right corner"
[ -z "$lost" ] || fail "presses that did not score (500's ink reaches $fiveHundredInk px)${lost}"

# The keys still reach the window after a press on its edge: File > Exit by
# its access keys ends the game with status 0.
exit_by_menu
echo "PASS (wayland edges, $what: scene ${sceneWidth}x$sceneHeight at ($sceneLeft, $sceneTop)," \
    "decoration border $border px, pointer offset ($offsetX, $offsetY))"

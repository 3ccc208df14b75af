#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Plays the real game as a native Wayland client of weston. Weston runs on its
# X11 backend inside the X server that ownxvfb.sh started, so xdotool's pointer
# and keys reach the game as Wayland input; the protocol log (WAYLAND_DEBUG)
# shows what the game asked for and the score box's text.
#
# usage: wayland.sh <path to knives> [maximised | states | random SEED]
#   maximised (the default): the window is maximised, then scores a press.
#   states: maximised, fullscreen and no longer maximised, with weston's own
#   key bindings, each 300 ms after the last has taken, then it scores a press.
#   random: 6 to 12 random toggles of maximised and fullscreen, each 0 to 500
#   ms after the last has taken; then the window has the size the compositor gave it or, in neither
#   state, the size it had at start, it is drawn, the compositor still hears
#   the score box's text, and a press scores.
#   stalled: weston stops for 300 ms, longer than Qt waits for a frame, and a
#   maximise toggle comes meanwhile; six times: the game answers each state.
#
# KNIVES_WESTON_DEBUG=server logs weston's side of the protocol too.
set -euo pipefail

knives=$1
scenario=${2:-maximised}
seed=${3:-1}

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deadline "${KNIVES_DEADLINE:-50}"
failLabel=wayland

fail() { fail_with_logs "$@"; }

readonly outputWidth=1000 outputHeight=740 windowColour=C0C0FF

# shellcheck source=weston.sh
source "$(dirname "${BASH_SOURCE[0]}")/weston.sh"
WAYLAND_DEBUG=${KNIVES_WESTON_DEBUG:-} start_weston -- --width=$outputWidth --height=$outputHeight

WAYLAND_DISPLAY=knives QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    env -u DISPLAY -u QT_SCALE_FACTOR "$knives" >"$work/knives.log" 2>&1 &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }
logged() { grep -qF -- "$1" "$work/knives.log"; }
# The score box's text, as the game last told the compositor's text input.
score() {
    grep -o 'set_surrounding_text("[^"]*"' "$work/knives.log" | tail -n 1 | sed 's/.*("//; s/"$//'
}
score_is() { [ "$(score)" = "$1" ]; }

# How far right the dark ink of the score box's text reaches in a screenshot,
# in pixels from the box's inner left edge: about 8 for "0" (less while it is
# shown selected, white on blue) and 20 to 30 for "500". The box's text row
# lies 370 to 382 px below the scene's top, from 58 px right of its left edge.
ink_width() {
    convert "$1" -crop "280x12+$((sceneLeft + 58 + offsetX))+$((sceneTop + 370 + offsetY))" \
        -depth 8 txt:- \
        | awk -F'[ ,:()]+' 'NR > 1 && $3 < 100 && $4 < 100 && $5 < 100 && $1 > max { max = $1 }
                            END { print max + 0 }'
}

# The first pixel of the window colour along a strip of the screenshot, in
# surface pixels from the strip's start: a row (x, y, length) or a column.
first_window_colour() {
    local geometry
    if [ "$1" = row ]; then
        geometry="${4}x1+$(($2 + offsetX))+$(($3 + offsetY))"
    else
        geometry="1x${4}+$(($2 + offsetX))+$(($3 + offsetY))"
    fi
    convert "$shot" -crop "$geometry" -depth 8 txt:- \
        | awk -F'[ ,:()]+' -v along="$1" -v bg="#$windowColour" \
            'NR > 1 && index($0, bg) { print (along == "row" ? $1 : $2); found = 1; exit }
             END { if (!found) print -1 }'
}

poll 40 logged 'xdg_toplevel' || fail "the game made no xdg_toplevel within 40 s"
# The app id follows the toplevel in the log, perhaps not yet written.
poll 15 logged 'set_app_id("io.github.knivesgame.Knives")' \
    || fail "the app id is not io.github.knivesgame.Knives: $(grep -o 'set_app_id([^)]*)' "$work/knives.log")"
poll 10 logged 'set_surrounding_text(' || fail "the score box never took the focus"
score_is 0 || fail "the score box reads '$(score)' at start"

# The window's geometry as the game last told the compositor, "x, y, w, h".
geometry() {
    grep -o 'set_window_geometry([0-9, -]*)' "$work/knives.log" | tail -n 1 | sed 's/.*(//; s/)//'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }

# The window's xdg_surface and wl_surface, as the game made them.
window_surfaces() {
    local made
    made=$(grep -o 'get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)' "$work/knives.log" | head -n 1)
    xdgSurface=$(sed 's/.*xdg_surface@\([0-9]*\),.*/\1/' <<<"$made")
    surface=$(sed 's/.*wl_surface@\([0-9]*\))/\1/' <<<"$made")
    [ -n "$xdgSurface" ] && [ -n "$surface" ]
}
configures() { grep -c "xdg_surface@$xdgSurface\.configure(" "$work/knives.log" || true; }
# The compositor's configures and the game's answers to them, in order.
state_lines() {
    grep -oE "xdg_toplevel@[0-9]+\.configure\([^)]*\)|xdg_surface@$xdgSurface\.(ack_)?configure\([0-9]+\)|wl_surface@$surface\.commit\(\)|wl_surface@$surface\.frame\(new id wl_callback@[0-9]+\)|wl_callback@[0-9]+\.done|xdg_toplevel@[0-9]+\.(un)?set_(fullscreen|maximized)\([^)]*\)|set_window_geometry\([^)]*\)" \
        "$work/knives.log"
}
state_history() { state_lines | grep -v 'commit()\|frame(\|done' | tail -n 12 | tr '\n' ' '; }
# A change has taken once the compositor configured the window since, the
# game acknowledged the last configure and committed a frame after it, the
# compositor has shown its last frame, and it asked for no state of its own
# since (as it does to leave fullscreen and come back). The compositor's key
# bindings read the state last committed, so a key sent before that would
# toggle from the state before.
taken() {
    [ "$(configures)" -gt "$1" ] || return 1
    state_lines | awk -v xdg="xdg_surface@$xdgSurface." '
        index($0, xdg "configure(") == 1 { serial = substr($0, length(xdg "configure(") + 1)
                                           sub(/\)/, "", serial)
                                           acked = 0; committed = 0; asked = 0; next }
        /\.frame\(new id/ { shown = $0; sub(/.*wl_callback@/, "", shown); sub(/\)/, "", shown); next }
        /\.done/ { done = $0; sub(/^wl_callback@/, "", done); sub(/\..*/, "", done)
                   if (done == shown) shown = ""; next }
        index($0, xdg "ack_configure(" serial ")") == 1 { acked = 1; next }
        /commit\(\)/ { if (acked) committed = 1; next }
        /set_(fullscreen|maximized)/ { asked = 1 }
        END { exit !(committed && !asked && shown == "") }'
}
# Taken, and still so a moment later with no new configure in between,
# within `limit` seconds (10 unless given).
settled() {
    local deadline=$((SECONDS + ${2:-10})) seen
    waiting="the state change after '$keys' to take"
    while [ "$SECONDS" -lt "$deadline" ]; do
        alive || fail "the game ended after the window states '$keys': $(state_history)"
        if taken "$1"; then
            seen=$(configures)
            sleep 0.2
            [ "$(configures)" != "$seen" ] || ! taken "$1" || { waiting=""; return 0; }
        fi
        sleep 0.05
    done
    return 1
}

# How many releases of the key the game heard: the compositor keeps the
# press of one of its bindings, and passes the release on.
releases() { grep -c "wl_keyboard@[0-9]*\.key([0-9]*, [0-9]*, $1, 0)" "$work/knives.log" || true; }

# Toggles maximised (m) or fullscreen (f) with weston's key binding, and
# waits until the change has taken. Under load weston's X11 input now and
# then loses a key sent through the X server: the game hears the modifiers
# but not the key's release, and nothing changes. Such a key is sent again.
toggle() {
    local key=$1 code=33 try before heard
    [ "$key" = f ] || code=50
    for try in 1 2 3; do
        before=$(configures) heard=$(releases "$code")
        xdotool key --clearmodifiers "super+shift+$key"
        settled "$before" 5 && return 0
        # Heard but slow: it has the rest of the 10 s.
        [ "$(releases "$code")" -eq "$heard" ] || { settled "$before" 5; return; }
        echo "weston lost the key super+shift+$key (try $try), sending it again"
    done
    return 1
}

scenario_random() {
    window_surfaces || fail "the game made no xdg_surface"
    local normal
    normal=$(geometry)
    [ -n "$normal" ] || fail "the game told no window geometry"
    RANDOM=$seed
    local count=$((6 + RANDOM % 7)) i key keys="" maximised=0 fullscreen=0
    settled 0 || fail "the window has not settled within 10 s of its first configure: $(state_history)"
    xdotool mousemove --sync 5 5
    for ((i = 0; i < count; i++)); do
        if [ $((RANDOM % 2)) -eq 0 ]; then
            key=m maximised=$((1 - maximised))
        else
            key=f fullscreen=$((1 - fullscreen))
        fi
        keys="$keys$key"
        toggle "$key" || fail "after '$keys' the state change has not taken within 10 s: $(state_history)"
        sleep "0.$(printf '%03d' $((RANDOM % 501)))"
    done
    local expected=$normal
    [ $((maximised + fullscreen)) -eq 0 ] || expected="0, 0, $outputWidth, $outputHeight"
    poll 15 geometry_is "$expected" \
        || fail "after '$keys' the window is ($(geometry)), expected ($expected): $(state_history)"
    sleep 0.5
    alive || fail "the game ended after the window states '$keys'"
    geometry_is "$expected" || fail "after '$keys' the window settled at ($(geometry)), expected ($expected): $(state_history)"

    # Drawn: the scene's window colour, found on the screen, and the first
    # pixel of it the scene's top-left corner. Weston's on-screen keyboard
    # may cover the window's lower part.
    shot=$work/shot.png
    local box=""
    drawn() {
        import -silent -window root "$shot"
        box=$(convert "$shot" -fill black +opaque "#$windowColour" -format '%@' info:)
        [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] \
            && [ "${BASH_REMATCH[1]}" -ge $((clientWidth - 20)) ] && [ "${BASH_REMATCH[2]}" -ge 150 ]
    }
    poll 15 drawn || fail "after '$keys' the scene is not drawn (window colour over $box)"
    local left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
    # A press on the bare background above the heads scores, and the score
    # box tells the compositor its new text.
    xdotool mousemove --sync $((left + 200)) $((top + 20)) click 1
    poll 15 score_is 500 || fail "after '$keys' and a press the compositor hears '$(score)', expected 500"
    alive || fail "the game ended after '$keys' and a press"
    echo "PASS (wayland random $seed: '$keys', $expected)"
    exit 0
}
[ "$scenario" = random ] && scenario_random

# A compositor that stalls, as on a busy machine: weston stopped for longer
# than Qt waits for a frame to be answered (100 ms), and a maximise key sent
# meanwhile, so that the configure comes while the game still waits.
scenario_stalled() {
    local i before keys=""
    window_surfaces || fail "the game made no xdg_surface"
    settled 0 || fail "the window has not settled within 10 s of its first configure: $(state_history)"
    xdotool mousemove --sync 5 5
    for ((i = 0; i < 6; i++)); do
        keys="${keys}m"
        before=$(configures)
        kill -STOP "$westonPid"
        sleep 0.3
        xdotool key --clearmodifiers super+shift+m
        sleep 0.1
        kill -CONT "$westonPid"
        settled "$before" 10 || fail "after '$keys' with weston stalled the state change has not taken: $(state_history)"
        alive || fail "the game ended after '$keys' with weston stalled"
    done
    echo "PASS (wayland stalled: '$keys')"
    exit 0
}
[ "$scenario" = stalled ] && scenario_stalled

# Weston's key bindings Super+Shift+M and Super+Shift+F toggle the focused
# window's maximised and fullscreen states; keys reach weston while the
# pointer lies over its output. Either way the window ends up filling it.
xdotool mousemove --sync 5 5
case $scenario in
maximised) keys="m" ;;
# Weston sizes the last state 0 x 0, and any frame of the window's own size
# then breaks its connection.
states) keys="m f m" ;;
*) fail "no scenario '$scenario'" ;;
esac
window_surfaces || fail "the game made no xdg_surface"
settled 0 || fail "the window has not settled within 10 s of its first configure: $(state_history)"
for key in $keys; do
    toggle "$key" || fail "after '$key' the state change has not taken within 10 s: $(state_history)"
    sleep 0.3
done
maximised() { logged "set_window_geometry(0, 0, $outputWidth, $outputHeight)"; }
poll 15 maximised || fail "the game did not take the output's size $outputWidth x $outputHeight"
sleep 0.3
alive || fail "the game ended after the window states '$keys'"

# The window now fills the output from its top-left corner. Where xdotool's
# pointer lands in the window is read back from the pointer's motion events.
xdotool mousemove --sync 600 400
motion() { grep -o 'wl_pointer@[0-9]*\.motion([0-9]*, [0-9.]*, [0-9.]*)' "$work/knives.log" | tail -n 1; }
moved_to() { motion | grep -q ', 600\.\|, [0-9.]*, 400\.'; }
poll 15 eval '[ -n "$(motion)" ]' || fail "no pointer motion reached the game"
sleep 0.2
read -r surfaceX surfaceY < <(motion | sed 's/.*(\([0-9]*\), \([0-9.]*\), \([0-9.]*\))/\2 \3/' | awk '{ printf "%d %d\n", $1, $2 }')
offsetX=$((600 - surfaceX)) offsetY=$((400 - surfaceY))

# The window colour fills what lies right of and below the scene, which ends
# at 367 x 392 pixels under the title bar and menu bar, well above y = 500.
# The screen is read again until the maximised window has been drawn.
shot=$work/shot.png
badPixel="none" before="" after="" sceneTop=0 sceneLeft=0
colour() {
    convert "$shot" -crop "1x1+$(($1 + offsetX))+$(($2 + offsetY))" -depth 8 txt:- \
        | awk 'NR == 2 { for (i = 1; i <= NF; i++) if ($i ~ /^#/) { print substr($i, 2, 6); exit } }'
}
new_area_bare() {
    import -silent -window root "$shot"
    # Where the scene starts: below the title bar, if Qt draws one, and the
    # menu bar; right of the window's border, if any.
    sceneTop=$(first_window_colour column 450 0 200)
    [ "$sceneTop" -ge 0 ] || { badPixel="the scene's top"; return 1; }
    sceneLeft=$(first_window_colour row 0 $((sceneTop + 10)) 20)
    [ "$sceneLeft" -ge 0 ] || { badPixel="the scene's left"; return 1; }
    local at x y
    # Weston's on-screen keyboard, there while the score box has the focus,
    # covers the output's bottom middle (from 140 to 860 px, below 540 px).
    for at in "450 100" "700 300" "900 650" "100 550" "50 700"; do
        read -r x y <<<"$at"
        [ "$(colour "$x" "$y")" = "$windowColour" ] || { badPixel="($x, $y) #$(colour "$x" "$y")"; return 1; }
    done
    before=$(ink_width "$shot")
    [ "$before" -le 12 ]
}
poll 15 new_area_bare || fail "the maximised window: pixel $badPixel off, or the score's '0' reaches ${before:-?} px (expected at most 12)"
[ -n "${KNIVES_SHOT:-}" ] && cp "$shot" "$KNIVES_SHOT"

# A press in the new area is a background press: a knife and 500 points.
# The compositor hears the box's text only when it takes the focus, so the
# score is read off the screen: "0" has become three digits.
xdotool mousemove --sync $((700 + offsetX)) $((300 + offsetY)) click 1
knife_and_score() {
    import -silent -window root "$shot"
    after=$(ink_width "$shot")
    [ "$after" -ge 18 ] && [ "$after" -le 34 ] || return 1
    local dx dy
    for dx in 2 5 8 11 14; do
        for dy in 2 5 8 11; do
            [ "$(colour $((700 + dx)) $((300 + dy)))" = "$windowColour" ] || return 0
        done
    done
    return 1
}
poll 15 knife_and_score \
    || fail "after the press: the score's ink reaches ${after:-?} px (not three digits), or no knife where it landed"

# File > Exit by its access keys ends the game with status 0, once the
# compositor placed the menu and it covers the scene's top-left.
menu_shown() {
    import -silent -window root "$shot"
    [ "$(colour $((sceneLeft + 40)) $((sceneTop + 15)))" != "$windowColour" ]
}
exit_by_menu
echo "PASS (wayland $scenario)"

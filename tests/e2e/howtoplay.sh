#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Plays what the README's "How to play", the man page and the metainfo tell a
# player, step by step, where play.sh does not already: which knife a press
# moves and what stays behind, the score box's odd texts, the looks that
# violent mode leaves, taking the blindfold off and the knives hidden under
# it, where Tab takes the keyboard focus, and what presses do once the last
# knife is thrown. The real game in the X server that ownxvfb.sh started,
# driven with xdotool; the score is read as a player would copy it, the
# knives off the screen.
#
# usage: howtoplay.sh <path to knives> <scenario>
# Scenarios: knives, scorebox, looks, blindfold, focus; lastknife, on a
# screen at least 7100 x 1900.
set -euo pipefail

# shellcheck source=xgame.sh
source "$(dirname "${BASH_SOURCE[0]}")/xgame.sh" "$@"

start_game() {
    "$knives" >"$work/knives.log" 2>&1 &
    pid=$!
    locate_window || fail "no visible window named Form1 within 40 s"
    xdotool windowfocus --sync "$wid"
}

# An empty box copies nothing, which reads as "".
score() { copy_score 2 || printf ''; }

# Replaces what the score box holds with the text given (none empties it).
type_score() {
    press "$scoreX" "$scoreY"
    xdotool key --clearmodifiers ctrl+a BackSpace
    [ -z "$1" ] || xdotool type "$1"
}

# Whether a rectangle is all one colour.
all_of() { pixels "$1" "$2" "$3" "$4" | awk -v c="$5" '$2 != c { exit 1 }'; }

# A knife's place at start, 20 x 18 pixels at a client-area point: its
# pixels are kept under a name, to tell later whether a knife came or went.
keep() { pixels "$2" "$3" 20 18 >"$work/$1.txt"; }
same_as_kept() { pixels "$2" "$3" 20 18 | cmp -s - "$work/$1.txt"; }
expect_unchanged() { same_as_kept "$1" "$2" "$3" || fail "$4: ($2, $3) looks different now"; }
expect_changed() { ! same_as_kept "$1" "$2" "$3" || fail "$4: ($2, $3) looks as it did before"; }

# One knife moves: the one in the left figure's chest at start, wherever it
# went last. The knife thrown last stays where it is when it was thrown on
# the background; the left figure and a crate leave a copy where the moving
# knife stood, the middle and right figures leave none.
scenario_knives() {
    start_game
    local chest=(80 168) background=(150 10) middle=(186 100) right=(310 230) left=(40 200)
    local crate=(236 330)
    keep chest "${chest[@]}"
    keep background "${background[@]}"
    keep middle "${middle[@]}"
    keep right "${right[@]}"
    keep left "${left[@]}"
    keep crate "${crate[@]}"

    press "${background[@]}"
    expect_score 500 "a press on the background"
    expect_changed background "${background[@]}" "no knife on the background"
    expect_unchanged chest "${chest[@]}" "the chest knife moved on a background press"
    keep thrown "${background[@]}"

    # The middle head: the chest knife jumps there, the thrown one stays.
    press "${middle[@]}"
    expect_score 480 "a press on the middle head"
    expect_changed middle "${middle[@]}" "no knife where the middle head was pressed"
    expect_changed chest "${chest[@]}" "the knife stayed in the chest after the middle head"
    expect_unchanged thrown "${background[@]}" "the knife thrown last moved or went"

    # The right body: it jumps on, and nothing stays on the middle head.
    press "${right[@]}"
    expect_score 460 "a press on the right body"
    expect_changed right "${right[@]}" "no knife where the right body was pressed"
    expect_unchanged middle "${middle[@]}" "a knife stayed on the middle head"

    # The left body: it jumps there, and a copy stays on the right body.
    press "${left[@]}"
    expect_score 440 "a press on the left body"
    expect_changed left "${left[@]}" "no knife where the left body was pressed"
    expect_changed right "${right[@]}" "no copy stayed on the right body"

    # A crate: it jumps there for nothing, and a copy stays on the left body.
    press "${crate[@]}"
    expect_score 440 "a press on a crate"
    expect_changed crate "${crate[@]}" "no knife where the crate was pressed"
    expect_changed left "${left[@]}" "no copy stayed on the left body"
    expect_unchanged thrown "${background[@]}" "the knife on the background moved or went"
}

# A number typed into the score box is the score the next throw adds to; an
# empty box counts as 0; a text that is no number stays, and knives still fly.
scenario_scorebox() {
    start_game
    type_score 12
    press 150 10
    expect_score 512 "a background press after typing 12"
    type_score ""
    press 200 10
    expect_score 500 "a background press on an empty score box"
    type_score ""
    press 186 100
    expect_score -20 "a middle-head press on an empty score box"
    type_score lots
    all_of 250 10 20 18 "$windowColour" || fail "the background at (250, 10) is not bare"
    press 250 10
    expect_score lots "a background press on a score box that reads 'lots'"
    ! all_of 250 10 20 18 "$windowColour" || fail "no knife thrown while the box reads 'lots'"
}

# Knives thrown keep their looks through violent mode; switched back on, the
# knife keeps the kiss's size.
scenario_looks() {
    start_game
    press 20 5
    pixels 20 5 38 33 >"$work/knife.txt"
    menu f v
    press 120 5
    pixels 120 5 38 33 >"$work/kiss.txt"
    menu f v
    press 220 5
    pixels 220 5 38 33 >"$work/again.txt"
    pixels 20 5 38 33 | cmp -s - "$work/knife.txt" || fail "the first knife changed its look"
    pixels 120 5 38 33 | cmp -s - "$work/kiss.txt" || fail "the kiss changed its look"
    # Beyond the first knife's 20 x 18, the knife thrown now is drawn: it has
    # the kiss's 38 x 33.
    awk -v bg="$windowColour" '{ split($1, p, ","); if ($2 != bg && (p[1] >= 24 || p[2] >= 22)) found = 1 }
                               END { exit !found }' "$work/again.txt" \
        || fail "with violent mode back on the knife is not the kiss's size"
    cmp -s <(cut -d' ' -f2 "$work/kiss.txt") <(cut -d' ' -f2 "$work/again.txt") \
        && fail "with violent mode back on the throw still shows a kiss"
    expect_score 1500 "three throws on the background"
}

# Pressing the blindfold does not take it off; the menu does. Thrown blind,
# the knives show once it is off.
scenario_blindfold() {
    start_game
    local bare=(150 30)
    menu f u
    poll 15 pixel_is "${bare[@]}" "$black" || fail "the blindfold did not cover the window"
    press 186 100
    press "${bare[@]}" 3
    sleep 0.3
    pixel_is "${bare[@]}" "$black" || fail "pressing the blindfold took it off"
    expect_score 0 "presses on the blindfold the first time"
    menu f u
    poll 15 pixel_is "${bare[@]}" "$windowColour" || fail "choosing Use Blindfold again left it on"

    menu f u
    poll 15 pixel_is "${bare[@]}" "$black" || fail "the blindfold did not cover the window again"
    press "${bare[@]}"
    expect_score 500 "a blind press on the background"
    all_of "${bare[@]}" 20 18 "$black" || fail "the blind throw shows through the blindfold"
    menu f u
    poll 15 pixel_is 250 30 "$windowColour" || fail "choosing Use Blindfold again left it on"
    ! all_of "${bare[@]}" 20 18 "$windowColour" || fail "no knife where it was thrown blind"
}

# Tab reaches the blindfold panel only while it is on for the first time, and
# Space on it does nothing; otherwise the score box keeps the focus.
scenario_focus() {
    start_game
    menu f u
    poll 15 pixel_is 150 30 "$black" || fail "the blindfold did not cover the window"
    press "$scoreX" "$scoreY"
    xdotool key --clearmodifiers Tab
    xdotool key --clearmodifiers space
    xdotool type 9
    sleep 0.3
    pixel_is 150 30 "$black" || fail "Space on the panel took the blindfold off"
    expect_score 0 "typing after Tab with the blindfold on for the first time"

    menu f u
    menu f u
    poll 15 pixel_is 150 30 "$black" || fail "the blindfold did not cover the window again"
    press "$scoreX" "$scoreY"
    xdotool key --clearmodifiers ctrl+a Tab
    xdotool type 9
    expect_score 9 "typing after Tab with the blindfold on the second time"
}

# After the 32766th thrown knife there are no more: the background, the left
# figure and the crates do nothing, the middle and right figures still move
# the knife and cost 20. The window is made wide enough for 32766 knives side
# by side on bare background, right of the scene (a press on a knife would
# throw nothing), thrown through XTest with no wait between.
scenario_lastknife() {
    start_game
    # shellcheck disable=SC2034 # xdotool sets all six
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local menuBar=$((originY - Y))
    # Without a window manager the window goes where it is told, from the
    # screen's top-left corner, with its menu bar above the scene.
    xdotool windowmove --sync "$wid" 0 0
    xdotool windowsize --sync "$wid" $((380 + 331 * 20)) $((menuBar + 99 * 18 + 20))
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -eq $((380 + 331 * 20)) ] || fail "the window is $WIDTH px wide, not $((380 + 331 * 20))"
    originX=$X originY=$((Y + menuBar))
    # xdotool takes tens of milliseconds a press; XTest itself does not.
    python3 - "$((originX + 380 + 2))" "$((originY + 2))" <<'PRESSES'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
left, top = int(sys.argv[1]), int(sys.argv[2])
for n in range(32766):
    row, col = divmod(n, 331)
    xtst.XTestFakeMotionEvent(display, -1, left + col * 20, top + row * 18, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    if n % 500 == 499:
        x11.XSync(display, 0)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
PRESSES
    local deadline=$((SECONDS + 120)) reading
    until reading=$(score) && [ "$reading" = 16383000 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "after 32766 background presses the score reads '$reading'"
        sleep 1
    done
    # One spot further on is bare background: no knife lands there now.
    local spareX=$((380 + 330 * 20)) spareY=$((99 * 18))
    all_of "$spareX" "$spareY" 20 18 "$windowColour" || fail "no bare background at ($spareX, $spareY)"
    keep chest 80 168
    press "$spareX" "$spareY"
    expect_score 16383000 "a background press after the last knife"
    all_of "$spareX" "$spareY" 20 18 "$windowColour" || fail "a knife landed after the last knife"
    press 40 200
    expect_score 16383000 "a left-figure press after the last knife"
    expect_unchanged chest 80 168 "the chest knife moved on a left-figure press after the last knife"
    press 186 100
    expect_score 16382980 "a middle-head press after the last knife"
    expect_changed chest 80 168 "the chest knife stayed on a middle-head press after the last knife"
}

case "$scenario" in
    knives | scorebox | looks | blindfold | focus | lastknife) "scenario_$scenario" ;;
    *) echo "unknown scenario '$scenario'" >&2; exit 2 ;;
esac
alive || fail "the game ended during play"
echo "PASS ($scenario)"

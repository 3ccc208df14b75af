#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Plays the real game as a player would, with xdotool, in the X server that
# ownxvfb.sh started, and reads back what the player sees: the score box through
# the clipboard and the screen's pixels.
#
# usage: play.sh <path to knives> <scenario>
# Scenarios: presses, doubleclick, menus, blindfold, exit, buttons, storm, scaled; and under openbox:
# framed (centred, maximised, closed by the window manager) and small_screen.
set -euo pipefail

# shellcheck source=xgame.sh
source "$(dirname "${BASH_SOURCE[0]}")/xgame.sh" "$@"
deadline "${KNIVES_DEADLINE:-50}"

start_game() {
    # The game has no command line: Qt's own options, given here, must change
    # neither the caption nor the layout.
    "$knives" "$@" >"$work/knives.log" 2>&1 &
    pid=$!
    locate_window || fail "no visible window named Form1 within 40 s"
    [ "$windowWidth" -eq "$clientWidth" ] \
        || fail "window is $windowWidth px wide, expected the client area's $clientWidth"
    [ "$windowHeight" -gt "$clientHeight" ] \
        || fail "window is $windowHeight px high, no room for a menu bar"
    xdotool windowfocus --sync "$wid"
    local reading
    reading=$(score)
    [ "$reading" = "0" ] || fail "score box at start reads '$reading', expected 0"
}

# The same press given in twips, as the element table lists positions.
press_twips() {
    press $(($1 / 15)) $(($2 / 15)) "${3:-1}"
}

# Nothing copied from the score box within 15 s is a failure here.
score() { copy_score 15 || fail "copying from the score box put nothing on the clipboard"; }

expect_pixel() {
    local colour
    colour=$(pixel "$1" "$2")
    [ "$colour" = "$3" ] || fail "$4: pixel ($1, $2) is #$colour, expected #$3"
}

scenario_presses() {
    start_game -qwindowtitle Hello -reverse -platform offscreen
    # Bare background between the crate row and the score row.
    press_twips 2500 5450
    expect_score 500 "background press"
    # Middle figure, body and then head.
    press_twips 2800 3500
    expect_score 480 "middle figure's body"
    press_twips 2790 1500
    expect_score 460 "middle figure's head"
    # Right figure's body; the right button counts like the left.
    press_twips 4650 3450 3
    expect_score 440 "right-button press on the right figure's body"
    # A crate scores nothing, and the template knife jumps to the press point.
    press_twips 3540 4950
    expect_score 440 "crate"
    # That knife now covers the point and takes the press.
    press_twips 3570 4980
    expect_score 440 "press on the knife lying on the crate"
    # Left figure's body: -20, and a knife is left where the template stood.
    press_twips 600 3000
    expect_score 420 "left figure's body"
    press_twips 300 5625
    expect_score 420 "press on the Points: label"
    # Background between the left and middle figures, with the right button.
    press_twips 1920 2250 3
    expect_score 920 "right-button press between the figures"
    alive || fail "the game ended during play"
}

scenario_doubleclick() {
    start_game
    # A quick double-click on the background at one point. Its second click
    # lands on the knife the first one threw, so this alone cannot tell.
    local x=40 y=10
    move_to "$x" "$y"
    xdotool click --repeat 2 --delay 50 1
    expect_score 500 "quick double-click"
    # A hand that moves a little between the two clicks: the second click lands
    # off the first knife, on bare background, and must still throw nothing.
    x=150
    move_to "$x" "$y"
    xdotool click 1 mousemove_relative --sync -- -2 -2 click 1
    expect_score 1000 "double-click that moved 2 px"
    # The same two clicks slower than a double-click throw two knives, so the
    # moved double-click above would have shown a second knife had it thrown one.
    x=250
    move_to "$x" "$y"
    xdotool click 1 sleep 0.8 mousemove_relative --sync -- -2 -2 click 1
    expect_score 2000 "two slow clicks 2 px apart"
}

# Whether a 38 x 33 area holds a drawn pixel outside its top-left 20 x 18,
# the thrown knife's size at start.
drawn_beyond_knife() {
    awk -v bg="$windowColour" '{ split($1, p, ","); if ($2 != bg && (p[1] >= 20 || p[2] >= 18)) found = 1 }
                               END { exit !found }' "$1"
}

scenario_menus() {
    start_game
    # Alt+F and Alt+G open their menus; Escape closes them.
    menu f
    xdotool key Escape
    poll 15 popup_closed || fail "Escape left the File menu open"
    menu g
    xdotool key Escape
    poll 15 popup_closed || fail "Escape left the Game menu open"
    # The Game menu's items close it and do nothing else.
    local item
    for item in s r a; do
        menu g "$item"
        alive || fail "choosing '$item' in the Game menu ended the game"
    done
    expect_score 0 "after the Game menu's items"

    # Thrown knives, then kisses, then knives again, each on bare background.
    press 20 5
    pixels 20 5 38 33 >"$work/knife.txt"
    grep -qv " $windowColour\$" "$work/knife.txt" || fail "no knife drawn at (20, 5)"
    ! drawn_beyond_knife "$work/knife.txt" || fail "the first knife is bigger than 20 x 18"
    menu f v
    press 120 5
    pixels 120 5 38 33 >"$work/kiss.txt"
    drawn_beyond_knife "$work/kiss.txt" || fail "with violent mode off the throw is not kiss-sized"
    menu f v
    press 220 5
    pixels 220 5 38 33 >"$work/again.txt"
    cmp -s <(cut -d' ' -f2 "$work/kiss.txt") <(cut -d' ' -f2 "$work/again.txt") \
        && fail "with violent mode on again the throw still looks like the kiss"
    expect_score 1500 "three throws on the background"
}

scenario_blindfold() {
    start_game
    local bareX=$((2250 / 15)) bareY=$((450 / 15))
    expect_pixel "$bareX" "$bareY" "$windowColour" "background at start"

    # First time on: the panel covers the pictures and swallows presses.
    menu f u
    poll 15 pixel_is "$bareX" "$bareY" "$black" || fail "the blindfold did not cover the window"
    press_twips 2800 3500
    expect_score 0 "press on the middle figure under the fresh blindfold"
    press_twips 1920 2250
    expect_score 0 "press on the background under the fresh blindfold"

    # Off: the scene shows again and takes presses.
    menu f u
    poll 15 pixel_is "$bareX" "$bareY" "$windowColour" || fail "taking the blindfold off left it drawn"
    press_twips 5445 1500
    expect_score 500 "background press with the blindfold off"

    # On again: still black, but presses pass through to what lies beneath.
    menu f u
    poll 15 pixel_is "$bareX" "$bareY" "$black" || fail "the blindfold did not cover the window again"
    press_twips 2800 3500
    expect_score 480 "press on the middle figure under the second blindfold"
    press_twips 2500 5450
    expect_score 980 "press on the background under the second blindfold"
}

# Clicks the given buttons, in one run of xdotool. XTest fakes buttons up to
# the pointer's own count, ten under Xvfb; the rest come as the press and
# release events a client may send a window.
click_buttons() {
    local button commands=()
    for button in "$@"; do
        if [ "$button" -le 10 ]; then
            commands+=(click --delay 1 "$button")
        else
            commands+=(click --delay 1 --window "$wid" "$button")
        fi
    done
    xdotool "${commands[@]}"
}
click_button() { click_buttons "$1"; }
# Every button X11 knows, 1 to 20, at one client-area point given in twips.
all_buttons() {
    move_to $(($1 / 15)) $(($2 / 15))
    click_buttons $(seq 1 20)
}
# Buttons 4 to 20 only, at a point in twips, or in pixels with "px".
other_buttons() {
    if [ "${3:-}" = px ]; then move_to "$1" "$2"; else move_to $(($1 / 15)) $(($2 / 15)); fi
    click_buttons $(seq 4 20)
}

# The client area and the menu bar as they are on screen, without the score
# box, whose caret blinks.
scene_shot() {
    import -silent -window root -crop "${clientWidth}x$((5500 / 15 + menuBar))+$originX+$((originY - menuBar))" \
        +repage "$1"
}
same_shots() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# Only buttons 1 to 3 throw. Every other button (the thumb buttons 8 and 9,
# the wheel's 4 to 7, and up to 20) does nothing wherever it lands: on the
# background, each figure, each crate, the label, the template knife, a thrown
# knife, the score box, the menu bar and the blindfold panel, enabled or not.
scenario_buttons() {
    start_game
    menuBar=$((originY - $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^Y=//p')))
    # A thrown knife to press on, above the middle head.
    press_twips 3000 300
    expect_score 500 "the knife thrown to press on"
    scene_shot "$work/before.png"
    local points=(2500 5450 1000 1500 2790 1500 4600 1500 600 3000 2800 3500 4650 3450
        500 5000 1900 5000 3540 4950 5000 5000 300 5625 1350 2650 3100 400)
    local i
    for ((i = 0; i < ${#points[@]}; i += 2)); do
        other_buttons "${points[i]}" "${points[i + 1]}"
        alive || fail "the game ended on buttons 4 to 20 at (${points[i]}, ${points[i + 1]}) twips"
    done
    # The menu bar: on "File" and on its empty part.
    other_buttons 12 $((-menuBar / 2)) px
    other_buttons 300 $((-menuBar / 2)) px
    alive || fail "the game ended on buttons 4 to 20 on the menu bar"
    popup_closed || fail "buttons 4 to 20 on the menu bar opened a menu"
    other_buttons "$scoreX" "$scoreY" px
    alive || fail "the game ended on buttons 4 to 20 on the score box"
    scene_shot "$work/after.png"
    same_shots "$work/before.png" "$work/after.png" \
        || fail "buttons 4 to 20 changed the scene: $(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1) pixels"
    expect_score 500 "after buttons 4 to 20 everywhere"

    # Buttons 1 to 3 each throw once: on the background (+500), on each figure
    # (-20) and on a crate (a knife, no score), each at a point of its own.
    local throws=(1 2500 5450 1000 2 1000 1500 980 3 2790 1500 960 1 4600 1500 940
        2 600 3000 920 3 2800 3500 900 1 4650 3450 880)
    for ((i = 0; i < ${#throws[@]}; i += 4)); do
        move_to $((throws[i + 1] / 15)) $((throws[i + 2] / 15))
        click_button "${throws[i]}"
        expect_score "${throws[i + 3]}" "button ${throws[i]} at (${throws[i + 1]}, ${throws[i + 2]}) twips"
    done
    local crates=(500 5000 1900 5000 3540 4950 5000 5000) button=1
    for ((i = 0; i < ${#crates[@]}; i += 2)); do
        local x=$((crates[i] / 15)) y=$((crates[i + 1] / 15))
        pixels "$x" "$y" 20 18 >"$work/crate-before.txt"
        move_to "$x" "$y"
        click_button "$button"
        button=$((button % 3 + 1))
        poll 15 changed_pixels "$x" "$y" "$work/crate-before.txt" \
            || fail "no knife on the crate at (${crates[i]}, ${crates[i + 1]}) twips"
    done
    expect_score 880 "after the crates"

    # The panel, enabled the first time: no button throws on it.
    menu f u
    poll 15 pixel_is $((2250 / 15)) $((450 / 15)) "$black" || fail "the blindfold did not cover the window"
    all_buttons 2800 3700
    all_buttons 2250 450
    alive || fail "the game ended on the enabled panel"
    expect_score 880 "after every button on the enabled panel"
    # Disabled, the second time: buttons 4 to 20 still do nothing, and a
    # press passes through to the figure beneath.
    menu f u
    menu f u
    poll 15 pixel_is $((2250 / 15)) $((450 / 15)) "$black" || fail "the blindfold did not cover the window again"
    other_buttons 2800 3700
    alive || fail "the game ended on the disabled panel"
    expect_score 880 "after buttons 4 to 20 on the disabled panel"
    move_to $((2750 / 15)) $((3750 / 15))
    click_button 2
    expect_score 860 "button 2 through the disabled panel onto the middle figure"
}

changed_pixels() {
    pixels "$1" "$2" 20 18 >"$work/crate-after.txt"
    ! cmp -s "$3" "$work/crate-after.txt"
}

exited() { ! alive; }

# Starts openbox and waits until it manages the screen.
start_window_manager() {
    openbox >"$work/openbox.log" 2>&1 &
    wm=$!
    helpers+=("$wm")
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 10 wm_ready || fail "openbox did not take the screen within 10 s"
}

# Where the window manager put the game's client window, on the root window.
client_geometry() {
    local info
    info=$(xwininfo -id "$wid")
    clientX=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    clientY=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    clientW=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    clientH=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
}

# The frame: the client window grown by _NET_FRAME_EXTENTS (left, right, top, bottom).
frame_geometry() {
    local extents
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r extLeft extRight extTop extBottom <<<"$extents"
    client_geometry
    frameX=$((clientX - extLeft)) frameY=$((clientY - extTop))
    frameW=$((clientW + extLeft + extRight)) frameH=$((clientH + extTop + extBottom))
}

# The screen's available area from _NET_WORKAREA.
work_area() {
    IFS=, read -r areaX areaY areaW areaH _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ' ')"
}

# The frame's centre twice over, against the available area's, within 1 px.
centred() {
    frame_geometry || return 1
    local dx=$((2 * frameX + frameW - 2 * areaX - areaW)) dy=$((2 * frameY + frameH - 2 * areaY - areaH))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

start_framed_game() {
    start_window_manager
    "$knives" >"$work/knives.log" 2>&1 &
    pid=$!
    framed() { find_window && xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q =; }
    poll 40 framed || fail "no framed window named Form1 within 40 s"
    # The client window holds the menu bar above the scene.
    client_geometry
    menuHeight=$((clientH - clientHeight))
    [ "$menuHeight" -gt 0 ] || fail "client window is $clientH px high, no room for a menu bar"
    originX=$clientX originY=$((clientY + menuHeight))
}

scenario_framed() {
    start_framed_game
    local class
    class=$(xprop -id "$wid" WM_CLASS)
    [[ "$class" == *'"io.github.knivesgame.Knives"' ]] || fail "WM_CLASS is $class"
    work_area
    poll 15 centred || fail "frame at ($frameX, $frameY) $frameW x $frameH is not centred on the area ($areaX, $areaY) $areaW x $areaH"
    xdotool windowfocus --sync "$wid"
    expect_score 0 "score at start"

    wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    maximised() { client_geometry; [ "$clientW" -gt $((areaW - 20)) ] && [ "$clientH" -gt $((areaH - 60)) ]; }
    poll 15 maximised || fail "the window did not grow to the screen when maximised: $clientW x $clientH"
    alive || fail "the game ended when maximised"
    originX=$clientX originY=$((clientY + menuHeight))
    [ -n "${KNIVES_SHOT:-}" ] && import -silent -window root "$KNIVES_SHOT"
    # The window colour fills what lies right of and below the scene.
    local x y
    for x in 400 600 $((clientW - 5)); do
        for y in 10 300 450 $((clientH - menuHeight - 5)); do
            expect_pixel "$x" "$y" "$windowColour" "the new area"
        done
    done
    expect_pixel 200 450 "$windowColour" "below the score row"
    # Presses there are background presses.
    press 600 300
    expect_score 500 "press right of the scene"
    press 200 500 3
    expect_score 1000 "right-button press below the scene"
    pixels 600 300 20 18 >"$work/knife.txt"
    grep -qv " $windowColour\$" "$work/knife.txt" || fail "no knife drawn at (600, 300)"

    # Closing through the window manager asks the window to close.
    wmctrl -i -c "$wid"
    poll 15 exited || fail "the game still runs 15 s after the window manager closed it"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "closing the window ended the game with status $status"
}

# On a screen smaller than the window, its title bar and menu bar stay on it.
scenario_small_screen() {
    start_framed_game
    work_area
    on_screen() { frame_geometry && [ "$frameX" -ge "$areaX" ] && [ "$frameY" -ge "$areaY" ]; }
    poll 15 on_screen || fail "the frame's top-left corner ($frameX, $frameY) lies off the screen"
    # And the menu bar takes its access key.
    xdotool windowfocus --sync "$wid"
    menu f
    alive || fail "the game ended on the small screen"
}

# Without a window manager the window is centred once, as it appears, and
# then stays wherever it is put, through any storm of resizes and presses.
scenario_resizes() {
    start_game
    xdotool windowmove --sync "$wid" 0 0
    local i X Y WIDTH HEIGHT SCREEN WINDOW
    for i in $(seq 1 20); do
        xdotool windowsize --sync "$wid" $((clientWidth + i * 7 % 60)) $((windowHeight + i * 11 % 50)) \
            || fail "resize $i did not happen"
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        originX=$X originY=$((Y + windowHeight - clientHeight))
        # The bare background above the heads, clear of the knives before.
        press_twips $((300 * (i % 10) + 600)) $((i > 10 ? 450 : 150))
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] || fail "after resize and press $i the window moved to ($X, $Y)"
    done
    expect_score 10000 "twenty presses on the background"
    alive || fail "the game ended during the resizes"
}

# Without a window manager: 50 random sizes a few random milliseconds apart,
# so that the game reads some of them while the server has applied more, with
# a press on the bare background above the heads after every tenth, sent
# back to back in runs of ten through the X protocol with no wait for the
# game. The window never moves, so every press lands where it was aimed and
# the score is exact: 500 for each press on a new spot, nothing for one on a
# knife already thrown.
scenario_storm() {
    RANDOM=${KNIVES_STORM_SEED:-1}
    start_game
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local startX=$X startY=$Y
    # Spots a knife's width (20 px) and height (18 px) apart, clear of the
    # heads (from pixel row 56) and within the smallest window of the storm.
    local -A thrown=()
    local expected=0 run step commands spot column row
    for run in 1 2 3 4 5; do
        commands=()
        for step in 1 2 3 4 5 6 7 8 9 10; do
            commands+=(windowsize "$wid" $((250 + RANDOM % 500)) $((200 + RANDOM % 400))
                sleep "0.00$((RANDOM % 5))")
            [ $((step % 10)) -eq 0 ] || continue
            spot=$((RANDOM % 24))
            column=$((spot % 12)) row=$((spot / 12))
            commands+=(mousemove $((originX + 2 + column * 20)) $((originY + 2 + row * 19))
                click --delay 1 1)
            if [ -z "${thrown[$spot]:-}" ]; then
                thrown[$spot]=1
                expected=$((expected + 500))
            fi
        done
        xdotool "${commands[@]}"
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [ "$X" -eq "$startX" ] && [ "$Y" -eq "$startY" ] \
            || fail "after $((run * 10)) sizes the window moved from ($startX, $startY) to ($X, $Y)"
    done
    # Back at a size that shows the score box, the score is exact.
    xdotool windowsize --sync "$wid" "$windowWidth" "$windowHeight"
    expect_score "$expected" "after the storm"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$X" -eq "$startX" ] && [ "$Y" -eq "$startY" ] \
        || fail "the window moved from ($startX, $startY) to ($X, $Y)"
    alive || fail "the game ended during the storm"
}

# A scale factor below 1 on a screen Qt already scales by itself: the two
# multiply, and the window comes out at their product of its size. The X
# server must keep the resource between clients (Xvfb -noreset).
scenario_scaled() {
    local dpi=$KNIVES_XFT_DPI factor=$KNIVES_SCALE_FACTOR expected=$KNIVES_EXPECTED_WIDTH
    echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
    QT_SCALE_FACTOR=$factor "$knives" >"$work/knives.log" 2>&1 &
    pid=$!
    poll 40 find_window || fail "no visible window named Form1 within 40 s"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -eq "$expected" ] \
        || fail "at Xft.dpi $dpi and a factor of $factor the window is $WIDTH px wide, expected $expected"
    # The scene's height at that scale, and a menu bar above it.
    [ "$HEIGHT" -gt $((clientHeight * expected / clientWidth)) ] \
        || fail "the window is $HEIGHT px high, no room for a menu bar"
    alive || fail "the game ended"
}

scenario_exit() {
    start_game
    menu f e
    poll 15 exited || fail "the game still runs 15 s after File > Exit"
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "File > Exit ended the game with status $status"
}

case "$scenario" in
    presses | doubleclick | menus | blindfold | exit | framed | small_screen | resizes | buttons | storm | scaled) "scenario_$scenario" ;;
    *) echo "unknown scenario '$scenario'" >&2; exit 2 ;;
esac
echo "PASS ($scenario)"

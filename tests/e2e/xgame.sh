# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sourced, in place of common.sh, by the scripts that play the game on X11 as
# a player would (play.sh, howtoplay.sh), with their arguments: the path to
# knives and the scenario. It gives common.sh's harness, the game on xcb,
# failures that show the logs under the scenario's name, presses at
# client-area pixels, the score box read through the clipboard, the screen's
# pixels and the menus by their access keys. The helpers need pid, wid,
# originX and originY as locate_window sets them.
knives=$1
scenario=$2
# shellcheck disable=SC2034 # common.sh's fail_with_logs reads it
failLabel=$scenario
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
use_xcb
fail() { fail_with_logs "$@"; }

# The score box: twips (840, 5520), 4455 x 285.
readonly scoreX=$(((840 + 4455 / 2) / 15)) scoreY=$(((5520 + 285 / 2) / 15))
readonly windowColour=C0C0FF black=000000

alive() { kill -0 "$pid" 2>/dev/null; }

# Puts the pointer on client-area pixel (x, y). `mousemove --sync` waits for
# the pointer to move, and so would hang when it already stands there.
move_to() {
    # shellcheck disable=SC2034 # xdotool sets all four
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -ne $((originX + $1)) ] || [ "$Y" -ne $((originY + $2)) ]; then
        xdotool mousemove --sync $((originX + $1)) $((originY + $2))
    fi
}

# A press at client-area pixel (x, y) with the given mouse button.
press() {
    move_to "$1" "$2"
    xdotool click "${3:-1}"
}

clipboard_changed() {
    local now
    now=$(xclip -selection clipboard -o 2>/dev/null) || return 1
    [ "$now" != "$sentinel" ] || return 1
    printf '%s' "$now"
}

# What the score box holds, copied as a player would: click into the box,
# select all, copy. Fails when nothing reached the clipboard within the
# seconds given (an empty box copies nothing).
copy_score() {
    sentinel="nothing copied yet $RANDOM"
    printf '%s' "$sentinel" | xclip -selection clipboard -i >/dev/null 2>&1
    press "$scoreX" "$scoreY"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local deadline=$((SECONDS + $1)) text
    until text=$(clipboard_changed); do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    printf '%s' "$text"
}

# score is each script's own: it says what a box that copied nothing reads as.
expect_score() {
    local reading
    reading=$(score)
    [ "$reading" = "$1" ] || fail "$2: score reads '$reading', expected '$1'"
}

# The colours of a client-area rectangle, one "x,y RRGGBB" line per pixel,
# x and y relative to its top-left corner.
pixels() {
    import -silent -window root -crop "$3x$4+$((originX + $1))+$((originY + $2))" +repage \
        -depth 8 txt:- | awk -F'[ ,:]+' 'NR > 1 { for (i = 3; i <= NF; i++) if ($i ~ /^#/) { print $1 "," $2, substr($i, 2, 6); break } }'
}

pixel() { pixels "$1" "$2" 1 1 | awk '{ print $2 }'; }
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
popup_open() { [ "$(visible_windows)" -ge 2 ]; }
popup_closed() { [ "$(visible_windows)" -le 1 ]; }

# Opens a menu by its access key and, when given, chooses an item by its own.
menu() {
    xdotool key --clearmodifiers "alt+$1"
    poll 15 popup_open || fail "alt+$1 opened no menu"
    if [ -n "${2:-}" ]; then
        xdotool key --clearmodifiers "$2"
        poll 15 popup_closed || fail "choosing '$2' in the alt+$1 menu left it open"
    fi
}

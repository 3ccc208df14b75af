# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts and packaging/screenshot.sh: a scratch
# folder and the game process they start, both cleaned up however the script
# ends (set pid to the game's pid), and finding the game's window on X11.
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Repeats a command every 50 ms until it succeeds or `limit` seconds pass.
poll() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# The client area at 96 dpi, in pixels; one pixel is 15 twips.
readonly clientWidth=367 clientHeight=392

# Sets wid to the game's visible window, if it has one.
find_window() {
    wid=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}

# Waits up to 15 s for the game's window; then sets windowWidth and
# windowHeight to its size and originX and originY to where the client area's
# top-left pixel lies on the screen. Without a window manager there is no
# frame: the menu bar lies on top and the client area fills the rest.
locate_window() {
    poll 15 find_window || return 1
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    windowWidth=$WIDTH windowHeight=$HEIGHT
    originX=$X
    originY=$((Y + HEIGHT - clientHeight))
}

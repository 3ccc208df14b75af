# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts and packaging/screenshot.sh: a scratch
# folder, the game process and the X server they start, all cleaned up however
# the script ends (set pid to the game's pid), and finding the game's window
# on X11.
work=$(mktemp -d)
pid=""
server=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of the script's own with the screen given (such as
# 1024x768x24) on a display number the server picks itself, so that any number
# of them may run at once; sets server to its pid and display to its number.
# Two servers starting at once may both try the same free number, and one of
# them then gives up: it is started again. It goes when the script ends.
start_xvfb() {
    local screen=$1 fd
    display=""
    for _ in 1 2 3 4 5; do
        exec {fd}<> <(:)
        Xvfb -displayfd "$fd" -screen 0 "$screen" -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        server=$!
        for _ in $(seq 100); do
            read -r -t 0.1 -u "$fd" display && break
            kill -0 "$server" 2>/dev/null || break
        done
        exec {fd}<&-
        [ -z "$display" ] || return 0
        wait "$server" 2>/dev/null || true
        server=""
        sleep 0.$((RANDOM % 10))
    done
    return 1
}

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

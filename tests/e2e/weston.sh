# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the scripts that play the game as a native Wayland client of
# weston, sourced after common.sh: weston on its X11 backend inside the
# script's X server, the sanitizer pass's settings for Qt's Wayland client,
# and leaving the game by File > Exit.

# In the sanitizer pass Qt's Wayland client leaves a little memory to the end
# of the process (wayland-lsan.supp), and the EGL driver it loads is unloaded
# before LeakSanitizer looks, leaving reports that no suppression can name;
# without it the widgets draw into shared memory just the same.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    suppressions=$work/lsan.supp
    existing=$(sed -nE 's/^(.*:)?suppressions=([^:]*).*/\2/p' <<<"$LSAN_OPTIONS")
    cat ${existing:+"$existing"} "$(dirname "${BASH_SOURCE[0]}")/wayland-lsan.supp" >"$suppressions"
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$suppressions"
    export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
fi

# Starts weston with the lines given added to its configuration, then `--`
# and its further options, on the socket "knives" in a runtime folder of the
# script's; sets westonPid. It is stopped after the game.
start_weston() {
    local config=$work/weston.ini
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$config"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        printf '%s\n' "$1" >>"$config"
        shift
    done
    [ $# -eq 0 ] || shift
    export XDG_RUNTIME_DIR=$work/runtime
    [ -d "$XDG_RUNTIME_DIR" ] || mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --config="$config" --backend=x11-backend.so --socket=knives "$@" >"$work/weston.log" 2>&1 &
    westonPid=$!
    helpers+=("$westonPid")
    weston_socket() { [ -S "$XDG_RUNTIME_DIR/knives" ]; }
    poll 10 weston_socket || fail "weston opened no socket within 10 s"
}

wayland_popups() { grep -c '^\[[ 0-9.]*\] xdg_popup@[0-9]*\.configure' "$work/knives.log" || true; }
wayland_dismissed() { grep -c 'xdg_popup@[0-9]*\.popup_done' "$work/knives.log" || true; }
# What else a script needs to see before a menu counts as open (the menu on
# the screen, say); nothing unless it says.
menu_shown() { true; }

# File > Exit by its access keys, which must end the game ($pid) with status
# 0. Weston grants a menu's grab only for the latest key event: when the
# game, slow under load, asks for it after Alt's release has come, weston
# closes the menu at once, as a player who let go too soon would see it; the
# keys are pressed again.
exit_by_menu() {
    local try shown closed status=0
    menu_open() { [ "$(wayland_popups)" -gt "$shown" ] && [ "$(wayland_dismissed)" -eq "$closed" ] && menu_shown; }
    menu_open_or_dismissed() { menu_open || [ "$(wayland_dismissed)" -gt "$closed" ]; }
    for try in 1 2 3; do
        shown=$(wayland_popups) closed=$(wayland_dismissed)
        xdotool key --clearmodifiers alt+f
        poll 15 menu_open_or_dismissed || fail "Alt+F opened no menu"
        menu_open && break
        echo "weston closed the menu at once (try $try), pressing Alt+F again"
    done
    menu_open || fail "Alt+F opened no menu that weston let stay open, in 3 tries"
    xdotool key --clearmodifiers e
    game_exited() { ! kill -0 "$pid" 2>/dev/null; }
    poll 20 game_exited || fail "the game still runs 20 s after File > Exit: $(wayland_dismissed) menus dismissed"
    wait "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "File > Exit ended the game with status $status"
    # Qt 6.4 may abort as it hides a window (see ui/platform/waylandclose.h),
    # now and then: the game leaves without hiding it.
    ! grep -q -- '-> xdg_toplevel@[0-9]*\.destroy()' "$work/knives.log" \
        || fail "File > Exit hid the window before the game left"
}

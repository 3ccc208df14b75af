# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts and packaging/screenshot.sh: a scratch
# folder, the game process and the X server they start, all cleaned up however
# the script ends (set pid to the game's pid), a deadline for the whole
# script, and finding the game's window on X11.
#
# Sourcing it also keeps the script off the caller's session: the programs it
# starts find their configuration, cache, data and runtime folders in the
# scratch folder, and a session bus address that leads nowhere, so that no one
# autolaunches a bus daemon that would outlive the script.
work=$(mktemp -d)
pid=""
server=""
watchdog=""
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
    XDG_STATE_HOME=$work/state
# A caller that runs the script inside a private session bus of its own (the
# accessibility tests, KNIVES_PRIVATE_BUS) keeps that bus, and the runtime
# folder its sockets lie in.
if [ -z "${KNIVES_PRIVATE_BUS:-}" ]; then
    export XDG_RUNTIME_DIR=$work/xdg-runtime DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
    # Qt wants a runtime folder only its user may enter, and without one
    # makes one in the temporary folder that stays.
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# Whether the pid is still a child of the script's own shell. Bash reaps a
# background child as soon as it ends, and the kernel soon hands its pid to
# another process (pids wrap at 32768 on a small machine, within a minute or
# two of a busy test run): a pid kept after its process ended may name
# another test's X server.
is_child() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # After the command's name, in brackets: the state, then the parent's pid.
    read -r _ parent _ <<<"${stat##*) }"
    [ "$parent" = "$$" ]
}

# Ends a child of the script: asks it to go, then after `grace` seconds
# (5 by default) makes it go. A process that is no child of the script's (any
# more) is left alone.
stop_process() {
    local child=$1 grace=${2:-5}
    is_child "$child" || { wait "$child" 2>/dev/null || true; return 0; }
    kill "$child" 2>/dev/null || return 0
    local until=$((SECONDS + grace))
    while kill -0 "$child" 2>/dev/null && [ "$SECONDS" -lt "$until" ]; do
        sleep 0.05
    done
    ! is_child "$child" || kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
}

# Helpers the script starts beside the game (a window manager, a compositor):
# add their pids, and they are stopped after the game and before the server.
helpers=()

# Bash runs the EXIT trap also in a subshell that a signal ends (the
# deadline's watchdog stops every process of the script's), hence only the
# script's own shell cleans up.
cleanup() {
    [ "$BASHPID" = "$$" ] || return 0
    # Bounded by the grace periods below; a second stop cannot cut it short.
    trap '' USR1 TERM INT HUP
    stop_watchdog
    if [ -n "$pid" ]; then
        stop_process "$pid"
        pid=""
    fi
    local helper
    for helper in ${helpers[@]+"${helpers[@]}"}; do
        stop_process "$helper"
    done
    helpers=()
    if [ -n "$server" ]; then
        stop_process "$server"
        server=""
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# What the script waits for right now, in words, for the report when the
# deadline runs out; poll and start_xvfb set it themselves.
waiting=""

# The last lines of each log in the scratch folder, and of the X server's log
# when ownxvfb.sh started it (KNIVES_XVFB_LOG). The Wayland protocol's
# buffer and frame chatter is left out.
show_logs() {
    local log
    for log in ${KNIVES_XVFB_LOG:+"$KNIVES_XVFB_LOG"} "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log" .log) said (last lines):"
        grep -v '^\[[ 0-9.]*\] *\(->\)\? *wl_\(surface\|buffer\|callback\|shm\)' "$log" | tail -n 30
    done >&2
}

# Says why the script failed, in a line of its own name unless failLabel is
# set, then the logs, and ends it with status 1.
# KNIVES_KEEP_LOGS names a folder to copy the whole logs into, each run's
# into a folder of its own there.
fail_with_logs() {
    echo "FAIL (${failLabel:-$(basename "$0" .sh)}): $*" >&2
    show_logs
    if [ -n "${KNIVES_KEEP_LOGS:-}" ]; then
        local kept
        kept=$(mktemp -d -p "$KNIVES_KEEP_LOGS" "$(basename "$0" .sh).XXXXXX")
        cp "$work"/*.log ${KNIVES_XVFB_LOG:+"$KNIVES_XVFB_LOG"} "$kept"/ 2>/dev/null || true
        echo "--- the whole logs are in $kept" >&2
    fi
    exit 1
}

# Where the script stands, innermost call first, as "function (file:line)",
# called from on_signal.
call_stack() {
    local i stack=""
    # The innermost line is not known inside a trap, the callers' are.
    for ((i = 2; i < ${#FUNCNAME[@]}; i++)); do
        stack+="${stack:+ <- }${FUNCNAME[i]} ($(basename "${BASH_SOURCE[i]}")"
        [ "$i" -eq 2 ] || stack+=":${BASH_LINENO[i - 1]}"
        stack+=")"
    done
    printf '%s' "$stack"
}

# The deadline's watchdog and a stop from outside (ctest's own timeout comes
# as SIGKILL, which no script can catch, hence the deadline below it) both end
# the script through its clean-up, saying where it was waiting.
on_signal() {
    [ "$BASHPID" = "$$" ] || exit 1
    local why=$1 stack
    stack=$(call_stack)
    if [ "$why" = deadline ]; then
        why="the deadline of $deadlineSeconds s ran out"
    else
        why="stopped by SIG$why"
    fi
    fail_with_logs "$why in $stack${waiting:+, waiting for $waiting}"
}
trap 'on_signal deadline' USR1
trap 'on_signal TERM' TERM
trap 'on_signal INT' INT
trap 'on_signal HUP' HUP

# The processes below the given one, each followed by those below it.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        [ "$child" = "$2" ] && continue
        echo "$child"
        descendants "$child" "$2"
    done
}

# The watchdog has no process below it to leave behind, and a signal it could
# catch may come while it is still being forked with the script's traps, and
# be lost.
stop_watchdog() {
    if [ -n "$watchdog" ]; then
        kill -KILL "$watchdog" 2>/dev/null || true
        wait "$watchdog" 2>/dev/null || true
        watchdog=""
    fi
}

# Ends the script as a failure once `seconds` have passed: the watchdog tells
# the script, then stops everything the script started (a command the script
# waits on cannot be interrupted otherwise), so that the script reports where
# it was waiting, shows its logs and cleans up. Calling it again replaces the
# deadline. Every end-to-end script sets one, below ctest's timeout for it;
# KNIVES_DEADLINE gives it from outside.
deadline() {
    deadlineSeconds=$1
    deadlineAt=$((SECONDS + deadlineSeconds))
    stop_watchdog
    local script=$$
    (
        trap - EXIT USR1 TERM INT HUP
        # A read that nothing answers: a sleep without a process of its own,
        # so nothing is left behind when the watchdog is stopped.
        exec {never}<> <(:)
        read -r -t "$deadlineSeconds" -u "$never" || true
        kill -USR1 "$script" 2>/dev/null || exit 0
        # Its own pid, read here: inside $(...) BASHPID is the subshell's.
        local self=$BASHPID
        # shellcheck disable=SC2046
        kill -TERM $(descendants "$script" "$self") 2>/dev/null || true
    ) </dev/null &
    watchdog=$!
}

# The seconds left before the deadline, or the given default when none is set.
seconds_left() {
    if [ -n "$watchdog" ]; then
        echo $((deadlineAt - SECONDS))
    else
        echo "${1:-60}"
    fi
}

# Starts an X server of the script's own with the screen given (such as
# 1024x768x24) and any further server options, on a display number the server
# picks itself, so that any number of them may run at once; sets server to its
# pid and display to its number. Two servers starting at once may both try
# the same free number, and one of them then gives up; a server may also hang
# before it answers: each try waits 10 s for the number, ends a server that
# gave none, and starts another. It goes when the script ends.
start_xvfb() {
    local screen=$1 try number=$work/display
    shift
    display=""
    for try in 1 2 3 4 5; do
        waiting="Xvfb's display number (try $try of 5, 10 s each)"
        # The server writes its number, and a newline, into a file; a read
        # with a time limit is no way to wait here, as bash may crash when a
        # trap (the deadline's) runs during one.
        : >"$number"
        Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp "$@" \
            3>"$number" >>"$work/xvfb.log" 2>&1 &
        server=$!
        for _ in $(seq 100); do
            if [ "$(wc -l <"$number")" -gt 0 ]; then
                read -r display <"$number"
                break
            fi
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
        done
        waiting=""
        [ -z "$display" ] || return 0
        echo "Xvfb gave no display number on try $try, ended it" >>"$work/xvfb.log"
        stop_process "$server"
        server=""
        sleep 0.$((RANDOM % 10))
    done
    return 1
}

# Repeats a command every 50 ms until it succeeds or `limit` seconds pass.
poll() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit)) outer=$waiting
    waiting="$* (up to $limit s)"
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || { waiting=$outer; return 1; }
        sleep 0.05
    done
    waiting=$outer
}

# The game on X11 at the screen's own scale, whatever the caller's session
# sets for Qt.
use_xcb() {
    export QT_QPA_PLATFORM=xcb
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
}

# The client area at 96 dpi, in pixels; one pixel is 15 twips.
readonly clientWidth=367 clientHeight=392

# Sets wid to the game's visible window, if it has one.
find_window() {
    wid=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}

# Waits up to 40 s for the game's window; then sets windowWidth and
# windowHeight to its size and originX and originY to where the client area's
# top-left pixel lies on the screen. Without a window manager there is no
# frame: the menu bar lies on top and the client area fills the rest.
locate_window() {
    poll 40 find_window || return 1
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    windowWidth=$WIDTH windowHeight=$HEIGHT
    originX=$X
    originY=$((Y + HEIGHT - clientHeight))
}

# The deadline from outside, if given, from the start.
[ -z "${KNIVES_DEADLINE:-}" ] || deadline "$KNIVES_DEADLINE"

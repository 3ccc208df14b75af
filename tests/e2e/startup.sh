#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# The game's start under every scale setting and the ways it is launched, in an
# X server of its own at 96 dpi. Each setting gives the window at the right
# size with the whole scene in it, or the game at its normal size and one line
# naming the setting it left out. Factors below 1 keep the process as it was
# started (its name, the launcher's start-up notification, a start through the
# dynamic loader), leave no child behind, and where no second process can be
# made the window is the same. Qt's own warnings while the platform opens
# reach the player; where Qt gives up, one line says whether the window had
# shown.
#
# usage: startup.sh <path to knives> <startupfaults.so> <startupwatch> <group>
# Groups: factors, launch, qt, and wayland (under weston).
set -euo pipefail

knives=$(realpath "$1")
faults=$(realpath "$2")
watch=$(realpath "$3")
group=$4
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "FAIL (startup $group): $*" >&2
    if [ -s "$work/err" ]; then
        echo "--- knives said:" >&2
        cat "$work/err" >&2
    fi
    exit 1
}

# The server resets whenever its last client leaves, and refuses new ones
# meanwhile; one client stays throughout, and ends with the server. A server
# that lets in no first client is ended and another started (seen once, under
# load: every later start of the game then met a server resetting).
for try in 1 2 3; do
    start_xvfb 1600x1200x24 || fail "Xvfb gave no display number"
    DISPLAY=":$display" "$watch" 3600 >"$work/keeper" 2>&1 &
    keeper=$!
    poll 10 grep -q listening "$work/keeper" && break
    echo "try $try: the first client got no connection: $(cat "$work/keeper")" | tee -a "$work/xvfb.log" >&2
    stop_process "$keeper"
    stop_process "$server"
    server=""
done
grep -q listening "$work/keeper" || fail "no X server let in a first client in 3 tries"
helpers+=("$keeper")
mkdir -m 700 "$work/runtime"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_AUTO_SCREEN_SCALE_FACTOR \
    QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR_ROUNDING_POLICY DESKTOP_STARTUP_ID

# Starts the game with the environment assignments given (and a command
# before it, in launcher); sets pid.
launcher=()
start() {
    env "$@" "${launcher[@]}" "$knives" >"$work/out" 2>"$work/err" &
    pid=$!
}

alive() { kill -0 "$pid" 2>/dev/null; }

# Ends the game that runs.
stop() {
    stop_process "$pid"
    pid=""
}

# Waits for the game's window, then sets width, height, left and top (where
# the window lies on the screen).
window() {
    poll 40 find_window || fail "$1: no visible window named Form1 within 40 s"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    width=$WIDTH height=$HEIGHT left=$X top=$Y
}

colour_at() {
    import -silent -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- \
        | awk 'NR == 2 { for (i = 1; i <= NF; i++) if ($i ~ /^#/) { print substr($i, 2, 6); exit } }'
}

# The window at the scale given in percent: its client area that much of
# 367 x 392 pixels, and the whole scene drawn at that scale, down to the score
# box along its bottom, whose inside is white. A scene drawn at another scale
# than its window's shows something else there.
expect_scene() {
    local case=$1 percent=$2
    window "$case"
    # 5505 x 5880 twips, 15 to a pixel at 100 percent, rounded as Qt does.
    local expectedWidth=$(((5505 * percent * 2 + 1500) / 3000))
    local clientTall=$(((5880 * percent * 2 + 1500) / 3000))
    [ "$width" -eq "$expectedWidth" ] \
        || fail "$case: the window is ${width}x$height, expected $expectedWidth wide"
    [ "$height" -gt "$clientTall" ] \
        || fail "$case: the window is ${width}x$height, no room for a menu bar"
    # Twips (5000, 5660): inside the score box, right of its text.
    local x=$((left + 5000 * percent / 1500))
    local y=$((top + height - clientTall + 5660 * percent / 1500))
    # The window may show before its first frame is drawn.
    white_at() { [ "$(colour_at "$x" "$y")" = FFFFFF ]; }
    poll 15 white_at \
        || fail "$case: inside the score box ($x, $y) is #$(colour_at "$x" "$y"), not white: the scene is not drawn at the window's scale"
}

# Expects what the game wrote to stderr to be exactly the lines given.
expect_said() {
    local case=$1 expected=$2 said
    said=$(<"$work/err")
    [ "$said" = "$expected" ] || fail "$case: it said '$said', expected '$expected'"
}

# Each setting, the scale in percent that it gives, and the lines it gives.
factors() {
    local leftOut='is left out, as if it were not set: a scale factor is a number above 0 and at most 64'
    local cases=(
        "QT_SCALE_FACTOR=1|100|"
        "QT_SCALE_FACTOR=2|200|"
        "QT_SCALE_FACTOR=0.5|50|"
        "QT_SCALE_FACTOR=0.75|75|"
        "QT_SCREEN_SCALE_FACTORS=0.5|50|"
        "QT_SCALE_FACTOR=|100|"
    )
    local value
    for value in 0 -0.5 nan NaN inf -inf 1e9 65 small; do
        cases+=("QT_SCALE_FACTOR=$value|100|knives: QT_SCALE_FACTOR=\"$value\" $leftOut")
    done
    for value in 0 -1 nan inf 1e9 "0.5;inf"; do
        cases+=("QT_SCREEN_SCALE_FACTORS=$value|100|knives: QT_SCREEN_SCALE_FACTORS=\"$value\" $leftOut")
    done
    # Both at once: each is said, in this order.
    cases+=("QT_SCALE_FACTOR=0 QT_SCREEN_SCALE_FACTORS=inf|100|knives: QT_SCALE_FACTOR=\"0\" $leftOut
knives: QT_SCREEN_SCALE_FACTORS=\"inf\" $leftOut")
    # A usable factor beside an unusable one keeps its effect.
    cases+=("QT_SCALE_FACTOR=0.5 QT_SCREEN_SCALE_FACTORS=1e9|50|knives: QT_SCREEN_SCALE_FACTORS=\"1e9\" $leftOut")
    local entry setting rest percent lines
    for entry in "${cases[@]}"; do
        setting=${entry%%|*} rest=${entry#*|}
        percent=${rest%%|*} lines=${rest#*|}
        # shellcheck disable=SC2086 # the setting is one or two assignments
        start $setting
        expect_scene "$setting" "$percent"
        alive || fail "$setting: the game ended"
        stop
        expect_said "$setting" "$lines"
        echo "$setting: ${width}x$height${lines:+, said: $lines}"
    done
}

launch() {
    # The process keeps the name it was started by.
    start QT_SCALE_FACTOR=0.5
    expect_scene "the process's name" 50
    local name
    name=$(cat "/proc/$pid/comm")
    [ "$name" = knives ] || fail "at a factor of 0.5 the process is named '$name', not knives"
    [ -z "$(pgrep -P "$pid" || true)" ] || fail "at a factor of 0.5 the game has a child process left"
    stop
    echo "factor 0.5: the process is named $name"

    # Started through the dynamic loader, as some launchers and bundles do.
    local loader
    loader=$(readelf -l "$knives" | sed -n 's/.*Requesting program interpreter: \(.*\)]/\1/p')
    [ -x "$loader" ] || fail "the game names no dynamic loader that is here: '$loader'"
    launcher=("$loader")
    start QT_SCALE_FACTOR=0.5
    expect_scene "through $loader" 50
    stop
    expect_said "through $loader" ""
    launcher=()
    echo "factor 0.5 through $loader: ${width}x$height"

    # No second process can be made: the same window all the same.
    start LD_PRELOAD="$faults" KNIVES_FAULT=no-fork \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" QT_SCALE_FACTOR=0.5
    expect_scene "no new process" 50
    stop
    expect_said "no new process" ""
    echo "factor 0.5 without a new process: ${width}x$height"
    start LD_PRELOAD="$faults" KNIVES_FAULT=no-fork \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        QT_SCREEN_SCALE_FACTORS=0.75
    expect_scene "no new process" 75
    stop
    echo "screen factor 0.75 without a new process: ${width}x$height"

    # The launcher's start-up notification is completed once the window is up.
    local factor id
    for factor in 1 0.5; do
        id="knives-test-$factor-$RANDOM"
        "$watch" 20 >"$work/watched" &
        local watcher=$!
        poll 10 grep -q listening "$work/watched" || fail "startupwatch did not start"
        start QT_SCALE_FACTOR=$factor DESKTOP_STARTUP_ID="${id}_TIME0"
        window "start-up notification at $factor"
        poll 10 grep -qF "remove: ID=${id}_TIME0" "$work/watched" \
            || fail "at a factor of $factor no start-up notification was removed within 10 s: $(tail -n +2 "$work/watched")"
        stop_process "$watcher"
        stop
        echo "factor $factor: the launcher was told: $(grep -F "$id" "$work/watched")"
    done
}

qt() {
    # Qt's warnings while the platform opens are passed on, once each.
    local warning="Unknown scale factor rounding policy: Bogus. Supported values are: Round, Ceil, Floor, RoundPreferFloor, PassThrough."
    local factor
    for factor in 1 0.5; do
        start QT_SCALE_FACTOR_ROUNDING_POLICY=Bogus QT_SCALE_FACTOR=$factor
        window "a warning of Qt's at $factor"
        stop
        expect_said "a warning of Qt's at $factor" "$warning"
        echo "a warning of Qt's at a factor of $factor: $(<"$work/err")"
    done

    # Qt giving up, before any window shows and once one has.
    ended() { ! alive; }
    local fault expected status
    for fault in "fatal-created|knives: Qt could not start: A fault planted as the window was created." \
        "fatal-shown|knives: Qt gave up: A fault planted once the window showed."; do
        expected=${fault#*|}
        fault=${fault%%|*}
        start LD_PRELOAD="$faults" KNIVES_FAULT="$fault" \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
        poll 15 ended || fail "$fault: the game still runs 15 s after Qt gave up"
        status=0
        wait "$pid" || status=$?
        pid=""
        [ "$status" -eq 1 ] || fail "$fault: the status is $status, expected 1"
        expect_said "$fault" "$expected"
        echo "$fault: status $status: $(<"$work/err")"
    done
}

# Under a Wayland compositor: weston on its X11 backend inside the X server.
# There the scene is found on the screen by the window colour it is painted
# in, which fills exactly the client area.
scene_box() {
    import -silent -window root "$work/shot.png"
    box=$(convert "$work/shot.png" -fill black +opaque '#C0C0FF' -format '%@' info: 2>/dev/null)
}
# No window colour on the screen: the last game's window has gone.
no_scene() { scene_box && [[ $box != [1-9]* ]]; }
wayland() {
    command -v weston >/dev/null || fail "no weston"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$work/weston.ini"
    weston --config="$work/weston.ini" --backend=x11-backend.so --socket=knives \
        --width=1000 --height=740 >"$work/weston.log" 2>&1 &
    helpers+=($!)
    socket_ready() { [ -S "$XDG_RUNTIME_DIR/knives" ]; }
    poll 10 socket_ready || fail "weston opened no socket within 10 s"
    local entry setting percent expected
    for entry in "QT_SCALE_FACTOR=1|100" "QT_SCALE_FACTOR=0.5|50" \
        "LD_PRELOAD=$faults KNIVES_FAULT=no-fork QT_SCALE_FACTOR=0.5|50" \
        "LD_PRELOAD=$faults KNIVES_FAULT=no-fork QT_SCREEN_SCALE_FACTORS=0.75|75" \
        "QT_SCALE_FACTOR=inf|100"; do
        setting=${entry%|*} percent=${entry##*|}
        expected="$(((5505 * percent * 2 + 1500) / 3000))x$(((5880 * percent * 2 + 1500) / 3000))"
        # shellcheck disable=SC2086 # the setting is a few assignments
        start QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=knives \
            ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" $setting
        box_is() { scene_box && [ "${box%%+*}" = "$expected" ]; }
        poll 15 box_is || fail "$setting: under weston the scene is ${box:-nowhere}, expected $expected"
        local at=${box#*+} left top
        left=${at%+*} top=${at#*+}
        local x=$((left + 5000 * percent / 1500)) y=$((top + 5660 * percent / 1500))
        white_at() { [ "$(colour_at "$x" "$y")" = FFFFFF ]; }
        poll 15 white_at \
            || fail "$setting: under weston, inside the score box ($x, $y) is #$(colour_at "$x" "$y"), not white"
        stop
        local shown=$box
        poll 10 no_scene || fail "$setting: under weston the window stays at $box after the game ended"
        echo "$setting under weston: the scene is $shown"
    done
}

case "$group" in
    factors | launch | qt | wayland) "$group" ;;
    *) echo "unknown group '$group'" >&2; exit 2 ;;
esac
echo "PASS (startup $group)"

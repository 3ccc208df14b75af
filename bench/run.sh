#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs the benchmarks on the platforms players use and prints one table, a
# column per platform: every row under X11 (an Xvfb of its own) and under Qt's
# offscreen platform, and start-up and the first presses also as a native
# Wayland client of weston, whose X11 backend runs inside that Xvfb.
#
# usage: run.sh <folder holding knives_bench> [--quick]
set -euo pipefail

bin=$1
shift
bench=$bin/knives_bench
work=$(mktemp -d)
xvfb="" weston=""
cleanup() {
    for p in $weston $xvfb; do
        kill "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Keep the platforms' chatter about window hints out of the table.
export QT_LOGGING_RULES="default.warning=false"
# No session bus: without one in the environment, libdbus would start one for
# each probe under X11 (dbus-launch), which outlives it. The game and its floor
# then both run as on a desktop whose bus does not answer.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Wide enough that the repaint rows' three windows lie side by side.
Xvfb -displayfd 3 -screen 0 1600x900x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
has_display() { [ -s "$work/display" ]; }
poll 10 has_display || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n 1 "$work/display")

printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$work/weston.ini"
DISPLAY=$display weston --config="$work/weston.ini" --backend=x11-backend.so --socket=bench \
    --width=1000 --height=740 >"$work/weston.log" 2>&1 &
weston=$!
socket_ready() { [ -S "$XDG_RUNTIME_DIR/bench" ]; }
poll 10 socket_ready || { echo "weston opened no socket" >&2; exit 1; }

# Each row in a process of its own, so that one that fails or hangs leaves
# the rest of the table standing: the bench kills a start-up probe after 15 s
# and ends a row of its own when a round of it takes 30 s; the time limit
# here is the last resort.
# usage: measure <output file> <row> <environment for env>... -- <bench options>...
measure() {
    local out=$1 row=$2
    shift 2
    local environment=()
    while [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    shift
    local status=0
    env "${environment[@]}" timeout -k 5 900 "$bench" "$@" --rows "$row" >>"$out" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "the $row row ended with status $status" >&2
        local key
        for key in $(row_keys "$row"); do
            grep -q "^$key[. ]" "$out" || echo "$key failed" >>"$out"
        done
    fi
}
row_keys() {
    case $1 in
    startup) echo startup ready resident ;;
    startup2) echo startup2 ready2 resident2 ;;
    presses) echo firstpress secondpress ;;
    late) echo latepress ;;
    *) echo "$1" ;;
    esac
}

echo "Measuring under X11 ($display)..." >&2
for row in startup startup2 presses late screen press repaint redraw memory; do
    measure "$work/x11" "$row" DISPLAY="$display" QT_QPA_PLATFORM=xcb -- "$@"
done
echo "Measuring under offscreen..." >&2
for row in startup startup2 presses late press repaint redraw memory; do
    measure "$work/offscreen" "$row" -u DISPLAY QT_QPA_PLATFORM=offscreen -- "$@"
done
# Under the sanitizers Qt's Wayland client leaves a little memory to the end
# of the process, as the end-to-end test for Wayland explains.
if [ -n "${LSAN_OPTIONS:-}" ]; then
    suppressions=$work/lsan.supp
    existing=$(sed -nE 's/^(.*:)?suppressions=([^:]*).*/\2/p' <<<"$LSAN_OPTIONS")
    cat ${existing:+"$existing"} "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/wayland-lsan.supp" \
        >"$suppressions"
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$suppressions"
    export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
fi
echo "Measuring start-up and the first presses under Wayland..." >&2
for row in startup startup2 presses; do
    measure "$work/wayland" "$row" -u DISPLAY WAYLAND_DISPLAY=bench QT_QPA_PLATFORM=wayland -- "$@"
done
# Exits non-zero when a row failed or, but in a quick run, a target was missed.
table=0
"$bench" --table "X11=$work/x11" "offscreen=$work/offscreen" "Wayland=$work/wayland" || table=$?
if [ "$table" -eq 3 ] && [[ " $* " == *" --quick "* ]]; then
    table=0
fi
if [ -x "$bin/model_bench" ]; then
    echo
    echo "The model alone (Google Benchmark):"
    quick=()
    [[ " $* " == *" --quick "* ]] && quick=(--benchmark_min_time=0.001)
    "$bin/model_bench" "${quick[@]}" 2>&1
fi
exit "$table"

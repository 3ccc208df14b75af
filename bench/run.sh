#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs the benchmarks on the platforms players use and prints one table, a
# column per platform: every row under X11 (an Xvfb of its own) and under Qt's
# offscreen platform, and start-up, the first presses and the press to screen
# also as a native Wayland client of weston, whose X11 backend runs inside
# that Xvfb.
#
# usage: run.sh <folder holding knives_bench> [--quick] [--no-targets]
#   --quick: a few rounds of each, to see that it all runs.
#   --no-targets: a missed target does not fail the run.
# Exits 0 when every target was met, 1 when a row failed and 3 when a target
# was missed.
set -euo pipefail

bin=$1
shift
bench=$bin/knives_bench
# What goes to the bench, and whether a missed target fails the run.
options=() targets=bound
for option in "$@"; do
    if [ "$option" = --no-targets ]; then
        targets=""
    else
        options+=("$option")
    fi
done
quick=""
[[ " ${options[*]} " == *" --quick "* ]] && quick=yes

# The end-to-end scripts' own harness: a scratch folder, the X server started
# with its retries, weston stopped before it, all cleaned up however the run
# ends; the programs find their configuration and runtime folders in the
# scratch folder, and a session bus address that leads nowhere, so that no
# probe under X11 autolaunches a bus daemon that outlives it (the game and
# its floor run as on a desktop whose bus does not answer).
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/common.sh"
failLabel=bench

# Keep the platforms' chatter about window hints out of the table.
export QT_LOGGING_RULES="default.warning=false"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

# Wide enough that the repaint rows' three windows lie side by side, and
# weston's output (1000 x 740) leaves room on the right and below, from
# where the screen presses bring the pointer in.
start_xvfb 1600x900x24 || fail_with_logs "Xvfb gave no display number"
display=:$display

# No animations, so that a window opened or closed right before a timed one
# repaints nothing under it. Weston paints as soon as something changed:
# from idle it would otherwise wait for the frame its X11 backend counts out,
# less its repaint window, some 10 ms that are the compositor's and no
# client's. And it paints with pixman, which takes well under a millisecond
# a frame here where its GL renderer on llvmpipe takes some 4 over threads
# of its own: the press to screen under Wayland then comes to some 2 ms when
# the client's frame makes weston's first repaint after the press.
printf '%s\n' '[core]' idle-time=0 repaint-window=16 '[shell]' panel-position=none animation=none \
    close-animation=none startup-animation=none >"$work/weston.ini"
DISPLAY=$display weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
    --socket=bench --width=1000 --height=740 >"$work/weston.log" 2>&1 &
helpers+=($!)
socket_ready() { [ -S "$XDG_RUNTIME_DIR/bench" ]; }
poll 10 socket_ready || fail_with_logs "weston opened no socket within 10 s"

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
            grep -q "^${key}[. ]" "$out" || echo "$key failed" >>"$out"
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
    measure "$work/x11" "$row" DISPLAY="$display" QT_QPA_PLATFORM=xcb -- "${options[@]}"
done
echo "Measuring under offscreen..." >&2
for row in startup startup2 presses late press repaint redraw memory; do
    measure "$work/offscreen" "$row" -u DISPLAY QT_QPA_PLATFORM=offscreen -- "${options[@]}"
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
echo "Measuring start-up, the first presses and the press to screen under Wayland..." >&2
for row in startup startup2 presses; do
    measure "$work/wayland" "$row" -u DISPLAY WAYLAND_DISPLAY=bench QT_QPA_PLATFORM=wayland \
        -- "${options[@]}"
done
# knives_screen_press watches weston's output on the X server; the windows it
# presses run without DISPLAY.
measure "$work/wayland" screen DISPLAY="$display" WAYLAND_DISPLAY=bench QT_QPA_PLATFORM=wayland \
    -- "${options[@]}"
# Exits 1 when a row failed and 3 when a target was missed, unless told
# --no-targets (the tests' quick run, which asserts no figure).
table=0
"$bench" --table "X11=$work/x11" "offscreen=$work/offscreen" "Wayland=$work/wayland" || table=$?
if [ "$table" -eq 3 ] && [ -z "$targets" ]; then
    table=0
fi
if [ -x "$bin/model_bench" ]; then
    echo
    echo "The model alone (Google Benchmark):"
    quickModel=()
    [ -z "$quick" ] || quickModel=(--benchmark_min_time=0.001)
    "$bin/model_bench" ${quickModel[@]+"${quickModel[@]}"} 2>&1
fi
exit "$table"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# The X server goes away in the middle of play: the game ends by itself, with
# status 1, no core and, in the sanitizer pass, no leak report.
#
# usage: serverkilled.sh <path to knives>
set -euo pipefail

knives=$(realpath "$1")
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deadline "${KNIVES_DEADLINE:-50}"
failLabel="server killed"

fail() { fail_with_logs "$@"; }

ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -Hc)"
mkdir "$work/cwd"
start_xvfb 1024x768x24 || fail "Xvfb gave no display number"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
(cd "$work/cwd" && exec "$knives") >"$work/knives.log" 2>&1 &
pid=$!
locate_window || fail "no visible window named Form1 within 40 s"
# A throw onto the background, then the server goes.
xdotool mousemove --sync $((originX + 100)) $((originY + 20)) click 1
sleep 0.3
kill -KILL "$server"
wait "$server" 2>/dev/null || true
server=""
ended() { ! kill -0 "$pid" 2>/dev/null; }
poll 15 ended || fail "the game still runs 15 s after the X server went away"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 1 ] || fail "the game ended with status $status, expected 1"
[ -z "$(ls -A "$work/cwd")" ] || fail "it left $(ls -A "$work/cwd")"
! grep -qE 'LeakSanitizer|AddressSanitizer|runtime error' "$work/knives.log" \
    || fail "the sanitizers reported"
echo "PASS (server killed): status $status: $(tr '\n' ' ' <"$work/knives.log")"

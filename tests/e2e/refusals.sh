#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Where the game cannot run it says why in one line and ends with status 1:
# with no graphical session at all, and on an X screen of 8-bit colour.
# Its own arguments, Qt's options among them, change nothing.
#
# usage: refusals.sh <path to knives>
set -euo pipefail

knives=$1
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() { echo "FAIL (refusals): $*" >&2; exit 1; }

# Runs the game with a time limit; sets status and output.
run() {
    status=0
    output=$(timeout 20 "$@" 2>&1) || status=$?
}

run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$knives"
[ "$status" -eq 1 ] || fail "with no session the status is $status, expected 1: $output"
[ "$(grep -c . <<<"$output")" -eq 1 ] || fail "with no session it said more than one line: $output"
grep -q 'no graphical session' <<<"$output" || fail "with no session it said: $output"

# The options Qt would take from the command line are not taken either: -platform
# would otherwise give it a platform and start it.
run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$knives" -platform offscreen
[ "$status" -eq 1 ] || fail "-platform on the command line was taken: status $status, $output"

# An 8-bit screen: Xvfb on a display number that Xvfb itself picks.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 640x480x8 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; cleanup' EXIT
display=""
for _ in $(seq 100); do
    read -r -t 0.1 -u "$fd" display && break
done
[ -n "$display" ] || fail "Xvfb gave no display number"
run env DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$knives"
[ "$status" -eq 1 ] || fail "on an 8-bit screen the status is $status, expected 1: $output"
grep -q '8-bit colour' <<<"$output" || fail "on an 8-bit screen it said: $output"
echo "PASS (refusals)"

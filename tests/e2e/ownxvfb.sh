#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs a command in an X server of its own, on a display number the server
# picks itself, so that any number of these may run at once.
#
# usage: ownxvfb.sh <command> [arguments...]
set -euo pipefail
# Two servers starting at once may both try the same free number, and one of
# them then gives up: it is started again.
server=""
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }' EXIT
display=""
for _ in 1 2 3 4 5; do
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 100); do
        read -r -t 0.1 -u "$fd" display && break
        kill -0 "$server" 2>/dev/null || break
    done
    exec {fd}<&-
    [ -z "$display" ] || break
    wait "$server" 2>/dev/null || true
    server=""
    sleep 0.$((RANDOM % 10))
done
[ -n "$display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"

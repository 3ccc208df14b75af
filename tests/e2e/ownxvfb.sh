#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs a command in an X server of its own, on a display number the server
# picks itself, so that any number of these may run at once.
#
# usage: ownxvfb.sh <command> [arguments...]
set -euo pipefail
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
display=""
for _ in $(seq 100); do
    read -r -t 0.1 -u "$fd" display && break
done
[ -n "$display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"

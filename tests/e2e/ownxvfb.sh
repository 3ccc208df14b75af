#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs a command in an X server of its own, on a display number the server
# picks itself, so that any number of these may run at once. The command gets
# the time left before this script's deadline, less a margin, as its own
# (KNIVES_DEADLINE), so that it fails first and says why; and the server's
# log (KNIVES_XVFB_LOG), to show when it fails.
#
# usage: ownxvfb.sh [-screen WxHxD] [Xvfb option]... <command> [arguments...]
#   The screen is 1024x768x24 unless given; options such as -noreset go to
#   the server.
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deadline "${KNIVES_DEADLINE:-55}"
failLabel="own Xvfb"

screen=1024x768x24
options=()
while [ $# -gt 0 ] && [[ "$1" == -* ]]; do
    case $1 in
    -screen) screen=$2; shift 2 ;;
    --) shift; break ;;
    *) options+=("$1"); shift ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: ownxvfb.sh [-screen WxHxD] [Xvfb option]... <command> [arguments...]" >&2; exit 2; }

start_xvfb "$screen" ${options[@]+"${options[@]}"} || fail_with_logs "Xvfb gave no display number in 5 tries"
# In the background, so that a stop from outside reaches this script at once
# (a trap waits for a command in the foreground to end); the clean-up then
# stops the command, which shows its own logs.
waiting="$*"
DISPLAY=":$display" KNIVES_XVFB_LOG=$work/xvfb.log KNIVES_DEADLINE=$(($(seconds_left) - 5)) \
    "$@" &
pid=$!
status=0
wait "$pid" || status=$?
pid=""
exit "$status"

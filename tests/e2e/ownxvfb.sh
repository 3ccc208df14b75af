#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs a command in an X server of its own, on a display number the server
# picks itself, so that any number of these may run at once.
#
# usage: ownxvfb.sh <command> [arguments...]
set -euo pipefail
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
start_xvfb 1024x768x24 || { echo "Xvfb gave no display number" >&2; exit 1; }
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"

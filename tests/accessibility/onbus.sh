#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs a command as a screen reader's desktop would have it: in an X server of
# its own, inside a private D-Bus session whose accessibility bus is up, with
# Qt's accessibility bridge on as it is while a screen reader runs.
#
# usage: onbus.sh <command> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The accessibility bus keeps its socket in the runtime folder, so each run
# has a folder of its own: runs side by side would share one otherwise.
if [ -z "${KNIVES_PRIVATE_BUS:-}" ]; then
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    status=0
    env KNIVES_PRIVATE_BUS=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "$0" "$@" ||
        status=$?
    exit "$status"
fi

# The session bus starts the accessibility bus's launcher when first asked
# for it; a launcher started by hand beside it could lose the race for the
# name and take its bus with it.
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1; then
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
        status=0
        bash "$here/../e2e/ownxvfb.sh" "$@" || status=$?
        exit "$status"
    fi
    sleep 0.1
done
echo "FAIL: the accessibility bus did not come up within 10 s" >&2
exit 1

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, builds the benchmarks in Release and prints their table, measured
# under X11, offscreen and (start-up) Wayland. --quick: a few rounds of each,
# to see that it all runs; its figures mean nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
builds=$(build_trees "$root")
bash "$root/scripts/setup.sh" test
build=$builds/bench
log=$builds/bench.log
configure "$log" "the benchmarks" "$root" bench "$build"
build "$log" "$build" --target knives_bench
# The game and its floors start hundreds of times. Without a session bus, Qt
# under X11 would autolaunch a dbus-daemon for each start, which outlives it:
# this address leads nowhere, so they go without one. A caller's bus is kept.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$build/no-session-bus}
bash "$root/bench/run.sh" "$build/bench" "$@"

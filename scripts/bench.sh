#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, builds the benchmarks in Release and prints their table, measured
# under X11, offscreen and Wayland. --quick: a few rounds of each, to see
# that it all runs; its figures mean nothing.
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
# Exits 0 when every target was met, 1 when a row failed, 3 when a target
# was missed (bench/run.sh), in a quick run too. The probes run with a
# session bus address that leads nowhere (bench/run.sh).
bash "$root/bench/run.sh" "$build/bench" "$@"

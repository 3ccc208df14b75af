#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, builds the benchmarks in Release and prints their table, measured
# under X11, offscreen and Wayland. --quick: a few rounds of each, to see
# that it all runs; its figures mean nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" test
build=$(realpath -m "${KNIVES_BUILD_DIR:-$root/build}")/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target knives_bench
# Exits 0 when every target was met, 1 when a row failed, 3 when a target
# was missed (bench/run.sh), in a quick run too. The probes run with a
# session bus address that leads nowhere (bench/run.sh).
bash "$root/bench/run.sh" "$build/bench" "$@"

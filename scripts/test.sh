#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, checks that a build for playing needs none of the tests' tools, builds
# everything with warnings as errors and runs every test. Each step says in one
# line what it does; the tools' output goes to build/*.log, and a failing step
# prints the part of its log that tells why. KNIVES_BUILD_DIR names another
# folder for the build trees and their logs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
builds=$(build_trees "$root")
bash "$root/scripts/setup.sh" test
scratch_and_runtime_dir
# The game as for playing, in the tree the play command builds: it only
# configures and builds with every package and program that only the tests
# use hidden, and its configuration warns of nothing a player would worry about.
configure_and_build "$builds/release.log" "the game as for playing, without the tests' tools" \
    "$root" release "$builds/release"
if noise=$(grep -E -e '^CMake Warning' -e 'Could NOT find' "$builds/release.log"); then
    echo "FAILED: configuring for playing warned:" >&2
    echo "$noise" >&2
    exit 1
fi
build="$builds/test"
configure_and_build "$builds/test.log" "the game and its tests" "$root" test "$build"
run_tests "$builds/test.log" "$build" -j "$(nproc)"
# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
bash "$root/scripts/sanitize.sh"

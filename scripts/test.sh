#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, checks that a build for playing needs none of the tests' tools, builds
# everything with warnings as errors and runs every test. Each step says in one
# line what it does; the tools' output goes to build/*.log, and a failing step
# prints the part of its log that tells why.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
bash "$root/scripts/setup.sh" test
scratch_and_runtime_dir
# A build for playing only configures and builds with every package and
# program that only the tests use hidden: the packages through CMake's switch,
# the programs by an empty path, which CMake takes as looked up already. Its
# configuration warns of nothing a player would worry about.
plain="$root/build/plain"
configure_and_build "$root/build/plain.log" "the game as for playing, without the tests' tools" \
    "$plain" -DCMAKE_BUILD_TYPE=Release -DKNIVES_WERROR=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCLANG_FORMAT= -DXVFB_RUN= -DDESKTOP_FILE_VALIDATE= -DAPPSTREAMCLI= -DAPPSTREAM_UTIL= \
    -DGDK_PIXBUF_THUMBNAILER= -DREUSE= -DKNIVES_CLANGXX=
if noise=$(grep -E -e '^CMake Warning' -e 'Could NOT find' "$root/build/plain.log"); then
    echo "FAILED: configuring for playing warned:" >&2
    echo "$noise" >&2
    exit 1
fi
build="$root/build/test"
configure_and_build "$root/build/test.log" "the game and its tests" "$build" \
    -DCMAKE_BUILD_TYPE=Release -DKNIVES_WERROR=ON -DBUILD_TESTING=ON
run_tests "$root/build/test.log" "$build" -j "$(nproc)"
# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
bash "$root/scripts/sanitize.sh"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up, checks that a build for playing needs none of the tests' tools, builds
# everything with warnings as errors and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" test
# A build for playing only configures and builds with every package and
# program that only the tests use hidden: the packages through CMake's switch,
# the programs by an empty path, which CMake takes as looked up already.
plain="$root/build/plain"
cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNIVES_WERROR=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCLANG_FORMAT= -DXVFB_RUN= -DDESKTOP_FILE_VALIDATE= -DAPPSTREAMCLI= -DAPPSTREAM_UTIL= \
    -DGDK_PIXBUF_THUMBNAILER= -DREUSE= -DKNIVES_CLANGXX=
cmake --build "$plain"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKNIVES_WERROR=ON -DBUILD_TESTING=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j "$(nproc)"
# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
bash "$root/scripts/sanitize.sh"

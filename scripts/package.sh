#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# For packagers: sets up what building the Debian package needs, configures
# and builds the game for release and packs it, without starting it (no
# display needed). Further options go to CMake, for instance
# -DKNIVES_PACKAGE_MAINTAINER="Your Name <you@example.org>".
#
# usage: package.sh [build folder [cmake options...]]
# The build folder is by default build/release, the tree the play command
# builds (in KNIVES_BUILD_DIR when that is set); the log goes into it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
build=$(realpath -m "${1:-$(build_trees "$root")/release}")
shift $(($# > 0 ? 1 : 0))
log=$build/package.log
bash "$root/scripts/setup.sh" package
configure_and_build "$log" "the game" "$root" release "$build" "$@"
rm -f "$build"/package/*.deb
step "$log" "Packing it with cpack" cpack --config "$build/CPackConfig.cmake"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/package/knives_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAILED: cpack wrote no $deb; see $log" >&2; exit 1; }
echo "Package: ${deb#"$PWD/"}"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up what playing needs, builds the game in build/release (the tree the
# test and package commands share) and starts it. KNIVES_BUILD_DIR names
# another folder for the build trees and their logs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
builds=$(build_trees "$root")
bash "$root/scripts/setup.sh" play
configure_and_build "$builds/release.log" "the game" "$root" release "$builds/release"
knives=$builds/release/ui/knives
echo "Starting the game ($(shown "$knives"))"
# A desktop session gives its programs a runtime folder, which the game keeps.
# Without one (su, a console, ssh), Qt would say on every start that it makes
# its own: the game gets one of its own instead, removed when it ends.
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
    exec "$knives"
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
status=0
XDG_RUNTIME_DIR=$runtime "$knives" || status=$?
exit "$status"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Sets up what playing needs, builds the game in build/release and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
bash "$root/scripts/setup.sh" play
configure_and_build "$root/build/release.log" "the game" "$root/build/release" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
echo "Starting the game (build/release/ui/knives)"
exec "$root/build/release/ui/knives"

#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$root/build/release"
if [ ! -x "$root/build/release/ui/knives" ]; then
    echo "The game window is not built yet: only the game model exists so far."
    exit 0
fi
exec "$root/build/release/ui/knives"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Each library includes only those below it:
#   game <- pictures <- ui/draw <- ui/platform <- ui <- ui/app
# A header of a library further up, included from below, fails the check with
# the line that includes it. Reads the sources from the folder given, or the
# project's own.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
cd "$root"
rooms=(game pictures ui/draw ui/platform ui ui/app)
status=0
checked=0
for i in "${!rooms[@]}"; do
    room=${rooms[$i]}
    allowed=("${rooms[@]:0:$((i + 1))}")
    # The room's own files only; a sub-folder is a room of its own.
    while IFS= read -r file; do
        checked=$((checked + 1))
        while IFS= read -r line; do
            header=${line#*\"}
            header=${header%\"*}
            case $header in
            */*) folder=${header%/*} ;;
            *) continue ;; # beside the file itself
            esac
            ok=false
            for a in "${allowed[@]}"; do
                [ "$folder" = "$a" ] && ok=true
            done
            # tools/ and tests/ are no library of the game's, so they fail too.
            if ! $ok; then
                echo "FAIL: $file includes $header, above $room: $line"
                status=1
            fi
        done < <(grep -E '^#include "' "$file" || true)
    done < <(find "$room" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done
[ "$checked" -gt 0 ] || { echo "FAIL: no sources found under $root"; exit 1; }
[ "$status" -eq 0 ] && echo "layering: $checked files include only the libraries below them"
exit "$status"

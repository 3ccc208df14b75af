#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Each library includes only the rooms below it, as cmake/rooms.txt lists
# them (the build checks the link lines against the same list, and exports
# each library's own headers only). A header of a room that is not listed
# there for the including file's room fails the check with the line that
# includes it. Reads the sources from the folder given, or the project's own.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
cd "$root"
declare -A below=()
rooms=()
while IFS= read -r line; do
    case $line in '#'* | '') continue ;; esac
    room=${line%%:*}
    rooms+=("$room")
    below[$room]=${line#*:}
done <cmake/rooms.txt
[ ${#rooms[@]} -gt 0 ] || { echo "FAIL: cmake/rooms.txt lists no rooms"; exit 1; }
status=0
checked=0
for room in "${rooms[@]}"; do
    read -r -a allowed <<<"${below[$room]}"
    allowed+=("$room")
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
                echo "FAIL: $file includes $header, which $room may not: $line"
                status=1
            fi
        done < <(grep -E '^#include "' "$file" || true)
    done < <(find "$room" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done
[ "$checked" -gt 0 ] || { echo "FAIL: no sources found under $root"; exit 1; }
[ "$status" -eq 0 ] && echo "layering: $checked files include only the rooms below them"
exit "$status"

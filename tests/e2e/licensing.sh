#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
#
# reuse lint over the sources alone. In a git checkout reuse skips what
# .gitignore names, but in sources without git history (a release tarball) it
# would read everything, build folders and the fuzz test's files as they are
# written included. So it reads a copy of the files that git would see: all
# but what .gitignore names and any build folder (one holding CMakeCache.txt).
#
# usage: licensing.sh <reuse> <git> <source folder>
set -euo pipefail
reuse=$1
git=$2
source=$3

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# An empty repository over the sources lists every file that .gitignore lets
# through, whether or not the sources have history of their own.
# (From the top of the sources: ls-files lists only what lies below where it
# runs, and the test runs in the build folder.)
"$git" init -q "$work/index"
listing=$work/files
"$git" -C "$source" --git-dir="$work/index/.git" --work-tree="$source" \
    ls-files -z --others --exclude-standard >"$listing"
mapfile -t -d '' files <"$listing"
mapfile -t -d '' builds < <(find "$source" -name CMakeCache.txt -printf '%h\0')
copy=$work/sources
"$git" init -q "$copy"
count=0
for file in "${files[@]}"; do
    for build in "${builds[@]}"; do
        [[ "$source/$file" != "$build"/* ]] || continue 2
    done
    mkdir -p "$copy/$(dirname "$file")"
    cp -p "$source/$file" "$copy/$file"
    count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "FAIL: found no source files in $source" >&2; exit 1; }
echo "reuse lint over $count files of $source"
"$reuse" --root "$copy" lint

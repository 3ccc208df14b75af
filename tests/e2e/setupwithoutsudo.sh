#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# On a machine without sudo, the set-up that the play and test commands run
# says in one line which packages are missing and to run it as root, and
# stops with status 1 before it reaches apt-get. Run by a user other than
# root, with a PATH that has no sudo and a package database with nothing in it.
#
# usage: setupwithoutsudo.sh <scripts/setup.sh>
set -euo pipefail

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# Run as root, the test runs the set-up as another user, who must reach its
# folder: the tests' temporary folder lies in the build folder, which may be
# inside a home that only its owner can enter (root's is). So as root the
# folder is made in /tmp, and goes when the script ends.
place=$work
if [ "$(id -u)" -eq 0 ]; then
    place=$(mktemp -d -p /tmp)
    trap 'rm -rf "$place"; cleanup' EXIT
fi
# A copy the other user can read wherever the sources lie.
setup=$place/setup.sh
cp "$1" "$setup"

fail() { echo "FAIL (set-up without sudo): $*" >&2; exit 1; }

tools=$place/tools
mkdir "$tools"
for tool in bash env id grep; do
    ln -s "$(command -v "$tool")" "$tools/$tool"
done
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$tools/dpkg-query"
mkdir -m 1777 "$place/marks"
printf '#!%s\ntouch %q\nexit 1\n' "$(command -v bash)" "$place/marks/apt-get-ran" >"$tools/apt-get"
chmod 755 "$tools/dpkg-query" "$tools/apt-get" "$place"
chmod 644 "$setup"

user=()
if [ "$(id -u)" -eq 0 ]; then
    user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
for mode in play test; do
    status=0
    output=$("${user[@]}" env PATH="$tools" bash "$setup" "$mode" 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "$mode: the status is $status, expected 1: $output"
    [ "$(grep -c '' <<<"$output")" -eq 1 ] || fail "$mode: it said other than one line: $output"
    grep -qF "'bash $setup $mode' as root" <<<"$output" || fail "$mode: it said: $output"
    grep -qF "qt6-base-dev" <<<"$output" || fail "$mode: it did not name the missing packages: $output"
    [ ! -e "$place/marks/apt-get-ran" ] || fail "$mode: it ran apt-get"
    echo "$mode: status $status: $output"
done
echo "PASS (set-up without sudo)"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
#
# The metainfo as both AppStream validators see it, offline. appstreamcli must
# pass in pedantic mode. appstream-util's strict mode also asks for
# translations and a project web address, which the game does not have yet;
# any other finding fails.
#
# usage: metainfo.sh <metainfo.xml>
set -euo pipefail
metainfo=$1
# appstream-util marks each finding with a bullet only under UTF-8 (a question
# mark otherwise), and both translate their messages: read them in one locale
# that exists everywhere, whatever the caller's.
export LC_ALL=C.UTF-8
unset LANGUAGE

echo "appstreamcli validate --pedantic --no-net:"
appstreamcli validate --pedantic --no-net "$metainfo"

echo "appstream-util validate-strict --nonet:"
status=0
output=$(appstream-util validate-strict --nonet "$metainfo" 2>&1) || status=$?
echo "$output"
unexpected=$(grep '^•' <<<"$output" \
    | grep -v -e '^• translations-required *: <[a-z]*> has no translations$' \
              -e '^• tag-missing *: <url> is not present$' || true)
if [ -n "$unexpected" ]; then
    echo "FAIL: appstream-util found more than the missing translations and web address:" >&2
    echo "$unexpected" >&2
    exit 1
fi
if [ "$status" -ne 0 ] && ! grep -q '^•' <<<"$output"; then
    echo "FAIL: appstream-util failed without naming a finding" >&2
    exit 1
fi
echo "PASS: no findings beyond the missing translations and web address"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Draws docs/screenshot.png: starts the game in its own X server, throws a few
# knives with xdotool and captures the window.
#
# usage: packaging/screenshot.sh [path to knives] [output png]
# Defaults: build/release/ui/knives (what scripts/play.sh builds) and
# docs/screenshot.png. Needs Xvfb, xdotool and ImageMagick.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
knives=$(realpath "${1:-$root/build/release/ui/knives}")
output=$(realpath -m "${2:-$root/docs/screenshot.png}")

if [ -z "${KNIVES_SCREENSHOT_SERVER:-}" ]; then
    export KNIVES_SCREENSHOT_SERVER=1
    exec bash "$root/tests/e2e/ownxvfb.sh" bash "$0" "$knives" "$output"
fi

# shellcheck source=../tests/e2e/common.sh
source "$root/tests/e2e/common.sh"
deadline "${KNIVES_DEADLINE:-50}"
failLabel=screenshot
export QT_QPA_PLATFORM=xcb
"$knives" >"$work/knives.log" 2>&1 &
pid=$!
locate_window || fail_with_logs "no Form1 window within 15 s"
xdotool windowfocus --sync "$wid"

# Client-area pixels: three knives on the background, one in the left
# figure (which leaves the template's knife on its chest), one in a crate
# (leaving that one behind), and the template on the middle figure's head.
for point in "40 25" "165 40" "300 18" "70 230" "250 330" "200 95"; do
    read -r x y <<<"$point"
    xdotool mousemove $((originX + x)) $((originY + y)) click 1
done
# Park the pointer off the window; the capture does not show it anyway.
xdotool mousemove 0 0
sleep 0.3

mkdir -p "$(dirname "$output")"
# No time stamps in the file, so an unchanged picture gives unchanged bytes.
import -silent -window "$wid" png:- | convert - -strip -define png:exclude-chunks=date,time "$output"
echo "wrote $output"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Where the game cannot run it says why in one line and ends with status 1,
# never with Qt's advice or a core: with no graphical session at all, with no
# server or compositor where the session points, with Qt's platform plugins
# missing, and on an X screen of 8-bit colour. Its own arguments, Qt's options
# among them, change nothing.
#
# usage: refusals.sh <path to knives>
set -euo pipefail

knives=$(realpath "$1")
# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() { echo "FAIL (refusals): $*" >&2; exit 1; }

# A core would land in the folder the game runs from (the kernel's pattern
# permitting); allow one, so that an abort shows.
ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -Hc)"
mkdir "$work/cwd"

# Runs the game with a time limit in an environment of its own, where it finds
# a runtime folder with nothing in it (no compositor's socket); sets status,
# output (stderr) and out (stdout).
run() {
    status=0
    (cd "$work/cwd" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" "$@") \
        >"$work/out" 2>"$work/err" || status=$?
    output=$(<"$work/err") out=$(<"$work/out")
}
mkdir -m 700 "$work/runtime"

# Expects the last run to have refused: status 1, one line on stderr holding
# the given words, nothing on stdout, no core and nothing of Qt's own text.
refused() {
    local case=$1 words=$2
    [ "$status" -eq 1 ] || fail "$case: the status is $status, expected 1: $output"
    [ "$(grep -c '' <<<"$output")" -eq 1 ] && [ -n "$output" ] \
        || fail "$case: it said other than one line: $output"
    grep -qF -- "$words" <<<"$output" || fail "$case: it said '$output', not '$words'"
    grep -qiE 'reinstall|qt\.qpa|platform plugins are' <<<"$output" \
        && fail "$case: Qt's own text reached the player: $output"
    [ -z "$out" ] || fail "$case: it wrote to stdout: $out"
    [ -z "$(ls -A "$work/cwd")" ] || fail "$case: it left $(ls -A "$work/cwd")"
    echo "$case: status $status: $output"
}

run "$knives"
refused "no session" "no graphical session"

# The options Qt would take from the command line are not taken either: -platform
# would otherwise give it a platform and start it.
run "$knives" -platform offscreen
refused "-platform on the command line" "no graphical session"

# No X server at DISPLAY: a display number no server here uses.
number=999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
run DISPLAY=":$number" "$knives"
refused "no X server" "cannot open the X display \":$number\""

# Wayland asked for, and no compositor's socket in the runtime folder.
run QT_QPA_PLATFORM=wayland "$knives"
refused "no Wayland compositor" "no Wayland compositor answers at \"wayland-0\""

# A platform Qt does not have.
run DISPLAY=":$number" QT_QPA_PLATFORM=nosuchplatform "$knives"
refused "unknown platform" "no platform plugin \"nosuchplatform\""

# Plugins missing: a copy of the game whose qt.conf gives it a plugin folder of
# our own holding only the named platform plugins, as on a machine where the
# others are not installed. (QT_QPA_PLATFORM_PLUGIN_PATH at an empty folder
# cannot show this: Qt looks in its own plugin folder after that one.)
qtPlatforms=$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms
[ -f "$qtPlatforms/libqxcb.so" ] || fail "Qt's X11 plugin is not at $qtPlatforms"
with_plugins() {
    local copy=$work/plugins-$#
    mkdir -p "$copy/bin" "$copy/plugins/platforms"
    cp "$knives" "$copy/bin/knives"
    printf '[Paths]\nPlugins=%s\n' "$copy/plugins" >"$copy/bin/qt.conf"
    for plugin in "$@"; do
        ln -s "$qtPlatforms/$plugin" "$copy/plugins/platforms/"
    done
    game=$copy/bin/knives
}

# A Wayland session without Qt's Wayland plugin and without XWayland.
with_plugins libqxcb.so
run WAYLAND_DISPLAY=wayland-0 "$game"
refused "no Wayland plugin" "install the Debian package qt6-wayland"

# No platform plugin at all.
with_plugins
run DISPLAY=":$number" "$game"
refused "no platform plugin" "install the Debian package libqt6gui6"

# Platforms that open but find no screen, where Qt gives up as the window is
# created, and one that gives up as it opens: the Linux framebuffer without
# a framebuffer device, or with one that is not there, and EGL without a DRM
# device. Each is a refusal of ours, never Qt's abort.
if [ -e /dev/fb0 ]; then
    echo "linuxfb: skipped, this machine has a framebuffer"
else
    run QT_QPA_PLATFORM=linuxfb "$knives"
    refused "linuxfb without a framebuffer" "Qt's platform plugin \"linuxfb\" found no screen"
fi
run QT_QPA_PLATFORM=linuxfb:fb=/dev/nonexistent "$knives"
refused "linuxfb on a missing device" "Failed to open framebuffer /dev/nonexistent"
if compgen -G '/dev/dri/card*' >/dev/null; then
    echo "eglfs: skipped, this machine has a DRM device"
else
    run QT_QPA_PLATFORM=eglfs "$knives"
    refused "eglfs without a display" "Qt could not start"
fi

# An 8-bit screen: Xvfb on a display number that Xvfb itself picks.
start_xvfb 640x480x8 || fail "Xvfb gave no display number"
run DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$knives"
refused "8-bit screen" "the screen has 8-bit colour"
echo "PASS (refusals)"

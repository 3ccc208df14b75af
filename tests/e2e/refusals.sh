#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Where the game cannot run it says why in one line and ends with status 1,
# never with Qt's advice or a core: with no graphical session at all, with no
# server or compositor where the session points, with no runtime folder to
# find a compositor's socket in, with an X server that refuses the game, with
# Qt's platform plugins missing, and on an X screen of 8-bit colour. Its own
# arguments, Qt's options among them, change nothing.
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

# Expects the last run to have refused: status 1, the one line given on
# stderr and nothing else, nothing on stdout and no core.
refused() {
    local case=$1 line=$2
    [ "$status" -eq 1 ] || fail "$case: the status is $status, expected 1: $output"
    [ "$output" = "knives: $line" ] \
        || fail "$case: it said '$output', expected 'knives: $line'"
    [ -z "$out" ] || fail "$case: it wrote to stdout: $out"
    [ -z "$(ls -A "$work/cwd")" ] || fail "$case: it left $(ls -A "$work/cwd")"
    echo "$case: status $status: $output"
}

run "$knives"
refused "no session" "no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set"

# The options Qt would take from the command line are not taken either: -platform
# would otherwise give it a platform and start it.
run "$knives" -platform offscreen
refused "-platform on the command line" \
    "no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set"

# No X server at DISPLAY: a display number no server here uses.
number=999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done
run DISPLAY=":$number" "$knives"
refused "no X server" "cannot open the X display \":$number\": no X server answers there; start the game inside a desktop session"

# X11 asked for, and DISPLAY set to nothing.
run DISPLAY= QT_QPA_PLATFORM=xcb "$knives"
refused "an empty DISPLAY" \
    "no X display: DISPLAY is not set; start the game inside a desktop session"

# Wayland asked for, and no compositor's socket in the runtime folder.
run QT_QPA_PLATFORM=wayland "$knives"
refused "no Wayland compositor" \
    "no Wayland compositor answers at \"wayland-0\"; start the game inside a desktop session"
run QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$work/runtime/wayland-9" "$knives"
refused "no Wayland compositor at a path" \
    "no Wayland compositor answers at \"$work/runtime/wayland-9\"; start the game inside a desktop session"

# No runtime folder, in which a socket named without a path would lie.
for unset in "-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR="; do
    # shellcheck disable=SC2086 # an option and its argument, or an assignment
    run env $unset QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-1 "$knives"
    refused "no runtime folder ($unset)" \
        "XDG_RUNTIME_DIR is not set, so the Wayland compositor's socket \"wayland-1\" cannot be found; start the game inside a desktop session, which sets it"
done

# A platform Qt does not have.
run DISPLAY=":$number" QT_QPA_PLATFORM=nosuchplatform "$knives"
refused "unknown platform" "Qt has no platform plugin \"nosuchplatform\", which QT_QPA_PLATFORM names; unset it or name an installed one"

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
refused "no Wayland plugin" \
    "Qt's Wayland platform plugin is not installed; install the Debian package qt6-wayland"

# No platform plugin at all.
with_plugins
run DISPLAY=":$number" "$game"
refused "no platform plugin" \
    "Qt's X11 platform plugin is not installed; install the Debian package libqt6gui6"

# Platforms that open but find no screen, where Qt gives up as the window is
# created, and one that gives up as it opens: the Linux framebuffer without
# a framebuffer device, or with one that is not there, and EGL without a DRM
# device. Each is a refusal of ours, never Qt's abort.
if [ -e /dev/fb0 ]; then
    echo "linuxfb: skipped, this machine has a framebuffer"
else
    run QT_QPA_PLATFORM=linuxfb "$knives"
    refused "linuxfb without a framebuffer" \
        "Qt's platform plugin \"linuxfb\" found no screen (Unable to figure out framebuffer device.)"
fi
run QT_QPA_PLATFORM=linuxfb:fb=/dev/nonexistent "$knives"
refused "linuxfb on a missing device" \
    "Qt's platform plugin \"linuxfb\" found no screen (Failed to open framebuffer /dev/nonexistent (No such file or directory))"
if compgen -G '/dev/dri/card*' >/dev/null; then
    echo "eglfs: skipped, this machine has a DRM device"
else
    run QT_QPA_PLATFORM=eglfs "$knives"
    refused "eglfs without a display" "Qt could not start: Could not find DRM device!"
fi

# An X server that lets in only the clients that show its key, on an 8-bit
# screen: Xvfb on a display number that Xvfb itself picks.
key=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
: >"$work/server-keys"
xauth -q -f "$work/server-keys" add :0 MIT-MAGIC-COOKIE-1 "$key"
mkdir "$work/bin"
printf '#!/bin/sh\nexec %q "$@" -auth %q\n' "$(command -v Xvfb)" "$work/server-keys" >"$work/bin/Xvfb"
chmod +x "$work/bin/Xvfb"
PATH="$work/bin:$PATH" start_xvfb 640x480x8 || fail "Xvfb gave no display number"
: >"$work/no-keys"
run DISPLAY=":$display" QT_QPA_PLATFORM=xcb XAUTHORITY="$work/no-keys" "$knives"
refused "an X server that refuses the game" \
    "the X display \":$display\" refused the game: Authorization required, but no authorization protocol specified; start the game inside the desktop session that display belongs to"
: >"$work/keys"
xauth -q -f "$work/keys" add ":$display" MIT-MAGIC-COOKIE-1 "$key"
run DISPLAY=":$display" QT_QPA_PLATFORM=xcb XAUTHORITY="$work/keys" "$knives"
refused "8-bit screen" "the screen has 8-bit colour; the game needs at least 15"
echo "PASS (refusals)"

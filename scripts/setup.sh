#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that playing, packaging or testing needs, and
# only those that are missing. Runs apt-get through sudo when not root; without
# sudo it names the missing packages and stops. Says in one line what it does;
# apt-get's own output goes to build/setup.log, whose last lines it prints if
# apt-get fails (scripts/steps.sh).
#
# usage: setup.sh play      what building and playing the game needs
#        setup.sh package   that and what building the Debian package needs
#        setup.sh test      that and everything the tests need (the default)
set -euo pipefail

# Building and playing: the compiler, CMake, Ninja and Qt (with its Wayland
# plugin, and the keyboard library Qt Gui's CMake files look for).
play_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev qt6-wayland libxkbcommon-dev
)

# The Debian package: cpack finds the libraries' packages with dpkg-shlibdeps
# and the programs to strip with file.
package_packages=(dpkg-dev file)

# Testing: everything else the test command uses.
# locales: glibc's locale sources, from which the build compiles the one
# locale the two-byte separator tests run in. dbus-daemon: dbus-run-session,
# which gives a test that needs a session bus one of its own; at-spi2-core and
# Python's bindings of it: what a screen reader hears, read over that bus.
# libxcb1-dev: the start-up tests' watcher of the launcher's messages.
# libxtst-dev and libxdamage-dev: the benchmark that presses from outside
# through the X server and waits for the window's damage.
test_packages=(
    libgtest-dev libbenchmark-dev libgif-dev locales
    dbus-daemon at-spi2-core python3-pyatspi python3-gi
    libxcb1-dev libxtst-dev libxdamage-dev
    xvfb xauth xdotool xclip imagemagick fonts-dejavu-core x11-utils x11-xserver-utils
    weston openbox wmctrl
    clang libclang-rt-14-dev clang-format
    desktop-file-utils appstream appstream-util dpkg-dev file
    lintian reuse git man-db libgdk-pixbuf2.0-bin librsvg2-common
)

mode=${1:-test}
case $mode in
play) packages=("${play_packages[@]}") what="playing needs" ;;
package) packages=("${play_packages[@]}" "${package_packages[@]}") what="packaging needs" ;;
test)
    packages=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}")
    what="the tests need"
    ;;
*)
    echo "usage: setup.sh [play|package|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "Debian packages: all ${#packages[@]} that $what are installed"
    exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing Debian packages: ${missing[*]}; there is no sudo here: run" \
            "'bash $0 $mode' as root (for instance through su), then your command again" >&2
        exit 1
    fi
    sudo="sudo"
fi

# The log goes beside the build folders (build/, or KNIVES_BUILD_DIR), unless
# root runs this for someone else's sources (as the line above asks), who
# could not write there after.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
builds=$(build_trees "$root")
if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u "$root")" -ne 0 ]; then
    log=$(mktemp --tmpdir knives-setup.XXXXXX.log)
elif mkdir -p "$builds" 2>/dev/null && [ -w "$builds" ]; then
    log=$builds/setup.log
else
    log=$(mktemp --tmpdir knives-setup.XXXXXX.log)
fi
plural=s
[ ${#missing[@]} -ne 1 ] || plural=""
install_missing() {
    echo "Installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update \
        && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            "${missing[@]}"
} </dev/null
: >"$log"
step "$log" "Installing ${#missing[@]} Debian package$plural that $what${sudo:+, through sudo} (log: $(shown "$log"))" \
    install_missing

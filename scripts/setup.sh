#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that playing or testing needs, and only those
# that are missing. Runs apt-get through sudo when not root; without sudo it
# names the missing packages and stops.
#
# usage: setup.sh play   what building and playing the game needs
#        setup.sh test   that and everything the tests need (the default)
set -euo pipefail

# Building and playing: the compiler, CMake, Ninja and Qt (with its Wayland plugin).
play_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev qt6-wayland
)

# Testing: everything else the test command uses.
test_packages=(
    libgtest-dev libbenchmark-dev libgif-dev
    xvfb xauth xdotool xclip imagemagick fonts-dejavu-core x11-utils x11-xserver-utils
    weston openbox wmctrl
    clang libclang-rt-14-dev clang-format
    desktop-file-utils appstream appstream-util dpkg-dev file
    lintian reuse man-db libgdk-pixbuf2.0-bin librsvg2-common
)

mode=${1:-test}
case $mode in
play) packages=("${play_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: setup.sh [play|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Missing Debian packages: ${missing[*]}; there is no sudo here: run" \
                "'bash $0 $mode' as root (for instance through su), then your command again" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

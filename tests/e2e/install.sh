#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
#
# A plain `cmake --install` into a throw-away prefix, as a player installs to
# ~/.local: the binary where PATH finds it, the desktop entry running it, the
# manual page where man finds it, and an install manifest naming exactly the
# installed files, which a later cpack run leaves as it was.
#
# usage: install.sh <cmake> <cpack> <build dir> <desktop id>
set -euo pipefail

cmake=$1
cpack=$2
build=$3
id=$4

# shellcheck source=common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

[ -x "$prefix/bin/knives" ] || fail "no executable bin/knives under the prefix"
[ ! -e "$prefix/games" ] || fail "a plain install put something in games/"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$id.desktop")
[ -x "$prefix/bin/$command" ] || fail "the desktop entry runs $command, which is not in bin/"

# A locale that always exists, so that man has nothing to warn about but the page.
export LC_ALL=C.UTF-8
page=$prefix/share/man/man6/knives.6.gz
[ -f "$page" ] || fail "no manual page in share/man/man6"
# man finds the page through the prefix's bin, as it does for ~/.local/bin.
found=$(PATH="$prefix/bin:/usr/bin:/bin" MANPATH= man -w 6 knives 2>/dev/null || true)
[ "$found" = "$page" ] || fail "man -w 6 knives gives '$found', not $page"
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") \
    || fail "man could not render the page"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warned about the page"; }
grep -q "knives - throw knives at three figures" <<<"$rendered" \
    || fail "the rendered page lacks its NAME line"

manifest=$build/install_manifest.txt
[ -f "$manifest" ] || fail "cmake --install wrote no install_manifest.txt"
listed=$(sort "$manifest")
present=$(find "$prefix" -type f | sort)
[ "$listed" = "$present" ] || {
    diff <(echo "$listed") <(echo "$present") >&2 || true
    fail "install_manifest.txt does not list exactly the installed files"
}

before=$(sha256sum "$manifest")
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
[ "$(sha256sum "$manifest")" = "$before" ] \
    || fail "cpack rewrote install_manifest.txt: $(head -3 "$manifest")"
echo "PASS: installed into a prefix; the manifest survives cpack"

# The README's own commands install the game into a home folder and remove it
# again. Afterwards the home holds exactly what it held before: nothing of the
# game, no folder the game left empty, and every folder it had, in a lived-in
# home (other programs' files beside the game's, an empty folder of its own)
# and in one without ~/.local.
readme=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/README.md
readme_block() {
    awk -v want="$1" '/^### Into your home folder/ { on = 1; next } on && /^#/ { exit }
        on && /^```sh/ { n++; inside = (n == want); next } /^```/ { inside = 0; next }
        inside' "$readme"
}
installing=$(readme_block 1) removing=$(readme_block 2)
[ -n "$installing" ] && [ -n "$removing" ] || fail "no home-folder commands in $readme"
# The commands name the build folder as the play command makes it.
mkdir -p "$work/checkout/build"
ln -s "$build" "$work/checkout/build/release"
everything_in() { (cd "$1" && find . | sort); }

for kind in lived-in bare; do
    home=$work/home-$kind
    mkdir "$home"
    touch "$home/.profile"
    if [ "$kind" = lived-in ]; then
        mkdir -p "$home/.local/bin" "$home/.local/share/applications" \
            "$home/.local/share/icons/hicolor/48x48/apps" "$home/.local/share/fonts"
        touch "$home/.local/bin/other" "$home/.local/share/applications/other.desktop" \
            "$home/.local/share/icons/hicolor/48x48/apps/other.png"
    fi
    before=$(everything_in "$home")
    (cd "$work/checkout" && HOME=$home bash -euo pipefail -c "$installing") \
        >"$work/home.log" 2>&1 || { cat "$work/home.log" >&2; fail "$kind home: the README's install failed"; }
    [ -x "$home/.local/bin/knives" ] || fail "$kind home: the README's install put no ~/.local/bin/knives"
    (cd / && HOME=$home bash -euo pipefail -c "$removing") >"$work/home.log" 2>&1 \
        || { cat "$work/home.log" >&2; fail "$kind home: the README's removal failed"; }
    after=$(everything_in "$home")
    [ "$after" = "$before" ] || {
        diff <(echo "$before") <(echo "$after") >&2 || true
        fail "$kind home: after the README's removal the home is not as it was"
    }
    echo "$kind home: the README's removal left it as it was"
done
echo "PASS: the README's home-folder install and removal"

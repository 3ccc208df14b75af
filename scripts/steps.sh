# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the commands in scripts/: each step says in one line what it does
# and writes everything its tools print to a log file; when a step fails, the
# part of the log that tells why is printed, with the log's name.

# The commands leave the locale as the caller has it, none included: every
# test that reads a tool's output sets the locale it reads it in.

# Each command names what it needs: the sources, the folder of the build
# trees, the build configuration. The configurations themselves are
# CMakePresets.json's: release (the one tree that the play, test and package
# commands share), test, asan and bench.

# build_trees <sources>: prints the folder that holds the build trees and
# their logs: build/ in the sources, unless KNIVES_BUILD_DIR names another
# (for a read-only or shared source tree).
build_trees() {
    realpath -m "${KNIVES_BUILD_DIR:-$1/build}"
}

# Shows a path as the commands name it: below the current folder relative to it.
shown() { echo "${1#"$PWD/"}"; }

# step <log> <what it does> <command>...
step() {
    local log=$1 what=$2
    shift 2
    echo "$what"
    mkdir -p "$(dirname "$log")"
    local start
    start=$(($(wc -l <"$log" 2>/dev/null || echo 0) + 1))
    if ! "$@" >>"$log" 2>&1; then
        echo "FAILED: $what" >&2
        tell_why "$log" "$start" >&2
        echo "The whole log: $log" >&2
        exit 1
    fi
}

# Prints the part of a log, from line <start> on, that tells why a step failed:
# the failed tests' output (the passed ones left out), or the build's first
# failure onwards, or else the last lines.
tell_why() {
    local log=$1 start=$2
    local part
    part=$(tail -n "+$start" "$log")
    if grep -q '^The following tests FAILED:' <<<"$part"; then
        grep -v -E -e '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' \
            -e '^ +Start +[0-9]+: ' <<<"$part" | tail -n 400
    elif grep -q '^FAILED: ' <<<"$part"; then
        sed -n '/^FAILED: /,$p' <<<"$part" | head -n 200
    else
        tail -n 40 <<<"$part"
    fi
}

# configure <log> <what> <sources> <preset> <build folder> [cmake options]...:
# configures the sources in the folder as CMakePresets.json's <preset> says,
# with the further options given.
configure() {
    local log=$1 what=$2 sources=$3 preset=$4 build=$5
    shift 5
    if ! { mkdir -p "$(dirname "$log")" "$build" && [ -w "$build" ]; } 2>/dev/null; then
        echo "FAILED: cannot write into $build; name a folder to build in with" \
            "KNIVES_BUILD_DIR=<folder>" >&2
        exit 1
    fi
    : >"$log"
    step "$log" "Configuring $(shown "$build"): $what" \
        cmake -S "$sources" --preset "$preset" -B "$build" "$@"
}

# build <log> <build folder> [cmake --build options]...: builds the folder's
# default targets, or those that the options name (--target ...).
build() {
    local log=$1 build=$2
    shift 2
    local count
    count=$(cmake --build "$build" "$@" -- -n 2>/dev/null | grep -c '^\[' || true)
    local steps="$count steps"
    [ "$count" != 0 ] || steps="up to date"
    step "$log" "Building $(shown "$build"): $steps (log: $(shown "$log"))" \
        cmake --build "$build" "$@"
}

# configure_and_build <log> <what> <sources> <preset> <build folder> [cmake options]...
configure_and_build() {
    configure "$@"
    build "$1" "$5"
}

# run_tests <log> <build folder> [ctest options]...: runs the folder's tests and
# prints ctest's closing lines.
run_tests() {
    local log=$1 build=$2
    shift 2
    local count
    count=$(ctest --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: //p')
    # The tests' temporary folder starts empty: a test killed at its timeout
    # may have left its scratch folder there.
    rm -rf "$build/testenv/tmp"
    step "$log" "Running $count tests in $(shown "$build") (log: $(shown "$log"))" \
        ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"
    grep -E '^[0-9]+% tests passed|^Total Test time' "$log" | tail -n 2
    tell_skipped "$log" "$build"
}

# Prints one line for each reason that tests were skipped for in the ctest run
# that <log> ends with: how many, the first one's name and the reason (the
# line after GoogleTest's "Skipped", or else the test's last line of output,
# as ctest kept it in the build folder).
tell_skipped() {
    local log=$1 build=$2
    awk 'FNR == NR {
            if (/^Total Test time/) { split("", skipped) }
            else if (sub(/^[ \t]*[0-9]+ - /, "") && sub(/ \(Skipped\)$/, "")) skipped[$0] = 1
            next
        }
        sub(/^[0-9]+\/[0-9]+ Testing: /, "") { name = $0; reason = last = ""; next }
        /^Output:$/ { getline; out = 1; next }
        /^<end of output>$/ {
            out = 0
            if (!(name in skipped)) next
            if (reason == "") reason = last
            if (!(reason in count)) { order[++reasons] = reason; first[reason] = name }
            count[reason]++
            next
        }
        out && after { reason = $0; after = 0 }
        out && /: Skipped$/ { after = 1 }
        out && NF { last = $0 }
        END {
            for (i = 1; i <= reasons; i++) {
                r = order[i]
                if (count[r] == 1) print "Skipped " first[r] ": " r
                else print "Skipped " count[r] " tests (" first[r] " and others): " r
            }
        }' "$log" "$build/Testing/Temporary/LastTest.log"
}

# Sets scratch to a folder for the command, removed however it ends, and
# gives the tests a runtime folder of their own in it: Qt wants one only its
# user can enter, and says so on every start without one.
scratch_and_runtime_dir() {
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    export XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

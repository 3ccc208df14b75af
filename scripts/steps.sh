# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Shared by the commands in scripts/: each step says in one line what it does
# and writes everything its tools print to a log file; when a step fails, the
# part of the log that tells why is printed, with the log's name.

# The commands leave the locale as the caller has it, none included: every
# test that reads a tool's output sets the locale it reads it in.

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

# configure_and_build <log> <what> <build folder> <cmake options>...
configure_and_build() {
    local log=$1 what=$2 build=$3
    shift 3
    mkdir -p "$(dirname "$log")"
    : >"$log"
    step "$log" "Configuring ${build#"$root/"}: $what" \
        cmake -S "$root" -B "$build" -G Ninja "$@"
    local count
    count=$(cmake --build "$build" -- -n 2>/dev/null | grep -c '^\[' || true)
    local steps="$count steps"
    [ "$count" != 0 ] || steps="up to date"
    step "$log" "Building ${build#"$root/"}: $steps (log: ${log#"$root/"})" cmake --build "$build"
}

# run_tests <log> <build folder> [ctest options]...: runs the folder's tests and
# prints ctest's closing lines.
run_tests() {
    local log=$1 build=$2
    shift 2
    local count
    count=$(ctest --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: //p')
    step "$log" "Running $count tests in ${build#"$root/"} (log: ${log#"$root/"})" \
        ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"
    grep -E '^[0-9]+% tests passed|^Total Test time' "$log" | tail -n 2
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

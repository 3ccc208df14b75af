#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Runs the fuzz target for a bounded time on a fresh copy of the seed corpus, so
# the seeds are never written to. Fails on any crash or sanitizer report.
set -euo pipefail
fuzzer="$1" seeds="$2" work="$3" seconds="$4"

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=40000 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" 2>"$work/log" || status=$?
# Only the summary lines, not libFuzzer's progress of every new input.
grep -E '^(Done|stat::|INFO: (Seed|seed corpus))|ERROR|SUMMARY|numerictext_fuzz:|runtime error' \
    "$work/log" || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/log"
    echo "fuzzing failed (exit $status); the input is in $work/artifacts" >&2
    exit 1
fi
grep -q '^Done [0-9]* runs in' "$work/log"

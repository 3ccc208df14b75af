#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Knives developers
# SPDX-License-Identifier: MIT
# Builds everything once more with AddressSanitizer and UndefinedBehaviorSanitizer
# in build/asan (CMakePresets.json's asan) and runs the whole test suite there.
# Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=steps.sh
source "$root/scripts/steps.sh"
builds=$(build_trees "$root")
scratch_and_runtime_dir
build="$builds/asan"
log="$builds/asan.log"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The sanitizers' options end a value at a space, and the sources' path may
# hold one: the suppressions are read from a copy in the scratch folder.
cp "$root/tests/robustness/lsan.supp" "$scratch/lsan.supp"
export LSAN_OPTIONS="suppressions=$scratch/lsan.supp:print_suppressions=1"
# The build runs some of its own tools (the icon generator), so they are checked too.
configure_and_build "$log" "everything with AddressSanitizer and UndefinedBehaviorSanitizer" \
    "$root" asan "$build"
run_tests "$log" "$build" -j "$(nproc)"

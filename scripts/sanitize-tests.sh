#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan (gcc) and runs the whole test suite there. Any sanitizer report
# ends the process that made it, so the test fails: the run passes only with
# no report at all. Leaks that Qt and the font libraries keep until exit are
# suppressed by scripts/lsan.supp, which names only those libraries.
#
#   scripts/sanitize-tests.sh [CTEST-ARGS...]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BILLPRINT_ASAN_BUILD:-$root/build-asan}"
jobs="${BILLPRINT_BUILD_JOBS:-1}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBILLPRINT_SANITIZE=ON -DBILLPRINT_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

ctest --test-dir "$build" --output-on-failure --timeout 900 "$@"

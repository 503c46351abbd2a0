#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and runs every check of the project:
#   1. a short fuzz pass over every libFuzzer target (clang, AddressSanitizer
#      and UndefinedBehaviorSanitizer; BILLPRINT_FUZZ_SECONDS per target, default 30),
#   2. the whole test suite in a second build under AddressSanitizer and
#      UndefinedBehaviorSanitizer, which passes only with no report,
#   3. the whole test suite in the normal build with CTest.
# BILLPRINT_QUICK=1 runs only the normal suite. The tests start and stop their
# own private print server.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${BILLPRINT_JOBS:-$(nproc)}"
"$root/scripts/install-deps.sh"
BILLPRINT_JOBS="$jobs" "$root/scripts/build.sh"

if [ "${BILLPRINT_QUICK:-0}" != 1 ]; then
  echo "== fuzz pass"
  BILLPRINT_BUILD_JOBS="$jobs" "$root/scripts/fuzz.sh" "${BILLPRINT_FUZZ_SECONDS:-30}"
  echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  BILLPRINT_BUILD_JOBS="$jobs" "$root/scripts/sanitize-tests.sh"
fi

echo "== test suite"
ctest --test-dir "${BILLPRINT_BUILD_DIR:-$root/build}" --output-on-failure

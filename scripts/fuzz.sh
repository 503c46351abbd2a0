#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a fixed time with
# its seed corpus, its kept regression inputs and the job dictionary.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 60; without TARGETs every target runs, one
# after another. BILLPRINT_BUILD_JOBS sets the compile jobs (default 1). New inputs go to build-fuzz/fuzz-work/<target>/corpus (the
# committed corpus is only read). A crash, leak, timeout or out-of-memory input
# is copied to fuzz/regressions/<target>/ and the script fails. The last lines
# give each target's executions and coverage.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${BILLPRINT_FUZZ_BUILD:-$root/build-fuzz}"

source_targets() {
  sed -n '/set(BILLPRINT_FUZZ_TARGETS/,/)/p' "$root/fuzz/targets.cmake" | grep -E '^\s+fuzz_' | tr -d ' '
}
if [ "$#" -gt 0 ]; then targets=("$@"); else mapfile -t targets < <(source_targets); fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBILLPRINT_FUZZ=ON -DBILLPRINT_BENCH=OFF -DBILLPRINT_TESTS=OFF -DBILLPRINT_QT=OFF >/dev/null
fi
cmake --build "$build" -j"${BILLPRINT_BUILD_JOBS:-1}" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

failed=0
summary=()
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts" "$root/fuzz/regressions/$target"
  rm -f "$work/artifacts/"*
  echo "== $target: ${seconds}s"
  set +e
  "$build/fuzz/$target" "$work/corpus" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" \
    -dict="$root/fuzz/dicts/job.dict" -max_total_time="$seconds" -max_len=16384 \
    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" >"$work/log" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1 || true)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$work/log" | tail -1 || true)
  corp=$(grep -Eo 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$work/log" | tail -1 || true)
  found=$(find "$work/artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    for artifact in "$work/artifacts/"*; do
      [ -f "$artifact" ] || continue
      cp "$artifact" "$root/fuzz/regressions/$target/"
      echo "   kept $(basename "$artifact") in fuzz/regressions/$target/"
    done
    grep -E 'ERROR|broken promise|runtime error|SUMMARY' "$work/log" | head -20 || true
    summary+=("$target: FAILED (exit $status, see $work/log) after ${runs:-?} executions")
  else
    summary+=("$target: ${runs:-?} executions, ${cov:-cov: ?}, ${corp:-corp: ?}, no crash")
  fi
done

echo "== fuzz summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit "$failed"

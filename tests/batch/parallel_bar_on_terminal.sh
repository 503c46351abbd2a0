#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the GNU parallel recipe (deploy/gnu-parallel) on a terminal, through
# script(1), and checks that it shows GNU parallel's progress bar up to all
# shards done; and without a terminal, that it shows none.
#   parallel_bar_on_terminal.sh BILLPRINT_BATCH JOB
set -euo pipefail

batch="$1"
job="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/gnu-parallel/run-shards.sh"
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/install-deps.sh)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/jobs"
for i in 1 2 3 4; do cp "$job" "$work/jobs/acct-$i.job"; done
export BILLPRINT_BATCH="$batch" QT_QPA_PLATFORM=offscreen
script -qefc "'$recipe' 2 '$work/jobs' '$work/tty-out'" /dev/null < /dev/null > "$work/tty.txt" ||
  fail "the recipe failed on a terminal: $(cat -v "$work/tty.txt")"
# --bar ends at "100% SHARDS:0=..." (shards done : shards left).
grep -q "100% 2:0=" "$work/tty.txt" || fail "no progress bar: $(cat -v "$work/tty.txt")"

"$recipe" 2 "$work/jobs" "$work/log-out" > "$work/log.txt" 2>&1 ||
  fail "the recipe failed: $(cat "$work/log.txt")"
if grep -q "100%" "$work/log.txt"; then fail "a progress bar in a log: $(cat -v "$work/log.txt")"; fi
[ "$(ls "$work/log-out"/*.pdf | wc -l)" -eq 4 ] || fail "not every job printed"
echo "run-shards.sh shows GNU parallel's bar on a terminal only"

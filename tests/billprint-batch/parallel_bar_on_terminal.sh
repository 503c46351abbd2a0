#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the GNU parallel recipe (deploy/gnu-parallel) on a terminal, through
# script(1), and checks that its progress line counts the jobs, up to all
# jobs done and all shards ended; and without a terminal, that it shows none.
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
# The line counts jobs (the folder's 4) while the shards run, and ends at all
# jobs done and both shards ended.
grep -q "0/4 jobs (0%), 0/2 shards ended" "$work/tty.txt" || fail "no progress line at the start: $(cat -v "$work/tty.txt")"
grep -q "4/4 jobs (100%), 2/2 shards ended" "$work/tty.txt" || fail "no progress line at the end: $(cat -v "$work/tty.txt")"

"$recipe" 2 "$work/jobs" "$work/log-out" > "$work/log.txt" 2>&1 ||
  fail "the recipe failed: $(cat "$work/log.txt")"
if grep -q "100%\|jobs (" "$work/log.txt"; then fail "a progress line in a log: $(cat -v "$work/log.txt")"; fi
[ "$(ls "$work/log-out"/*.pdf | wc -l)" -eq 4 ] || fail "not every job printed"
echo "run-shards.sh shows its progress line on a terminal only"

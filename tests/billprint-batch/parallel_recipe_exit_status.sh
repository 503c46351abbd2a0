#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the GNU parallel recipe (deploy/gnu-parallel) on two shards and checks
# that it exits with billprint-batch's own statuses, the worst shard's: 3 when
# jobs failed (a holding record of 41 fields), in one shard or in both (not
# the count of failed shards), 0 when every job is good, 1 when a shard was
# stopped or killed (before 3), and 2 for a command line it cannot use.
#   parallel_recipe_exit_status.sh BILLPRINT_BATCH GOOD_JOB BAD_JOB
set -uo pipefail

batch="$1"
good="$2"
bad="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/gnu-parallel/run-shards.sh"
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/install-deps.sh)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export BILLPRINT_BATCH="$batch" QT_QPA_PLATFORM=offscreen

# run NAME: the recipe over $work/NAME into $work/NAME-out; sets status.
run() {
  "$recipe" 2 "$work/$1" "$work/$1-out" --jobs 1 --date 20261215 > "$work/$1.log" 2>&1
  status=$?
}
# failed_shards NAME: the shards whose report holds a failed job.
failed_shards() {
  grep -l '"status": "failed"' "$work/$1-out/reports/"*.jsonl 2>/dev/null | wc -l
}

mkdir "$work/good"
for i in 1 2 3 4 5 6; do cp "$good" "$work/good/acct-$i.job"; done
run good
[ "$status" -eq 0 ] || fail "all jobs good: status $status, expected 0: $(cat "$work/good.log")"
[ "$(ls "$work/good-out"/*.pdf | wc -l)" -eq 6 ] || fail "not every good job printed"

# One failed job: its shard ends 3, the other 0.
cp -r "$work/good" "$work/one-bad"
cp "$bad" "$work/one-bad/acct-bad.job"
run one-bad
[ "$(failed_shards one-bad)" -eq 1 ] || fail "expected the failed job in one shard"
[ "$status" -eq 3 ] || fail "one failed job: status $status, expected 3: $(cat "$work/one-bad.log")"
grep -q "acct-bad.job: .*holding record has 41 fields" "$work/one-bad.log" ||
  fail "the failed job is not named: $(cat "$work/one-bad.log")"
[ "$(ls "$work/one-bad-out"/*.pdf | wc -l)" -eq 6 ] || fail "the good jobs beside the failed one not printed"

# Failed jobs in both shards: still 3, never 2 (two shards failed).
cp -r "$work/good" "$work/both-bad"
for i in 1 2 3 4 5 6; do cp "$bad" "$work/both-bad/bad-$i.job"; done
run both-bad
[ "$(failed_shards both-bad)" -eq 2 ] || fail "expected failed jobs in both shards"
[ "$status" -eq 3 ] || fail "failed jobs in both shards: status $status, expected 3"

# A shard stopped (1) outranks one with failed jobs (3), and a shard killed by
# a signal counts as stopped: shards played by a stand-in that ends as told.
for case in "1 3 1" "3 0 3" "0 0 0" "KILL 3 1"; do
  read -r first second expected <<< "$case"
  end0="exit $first"
  [ "$first" != KILL ] || end0='kill -KILL $$'
  printf '#!/bin/sh\nwhile [ "$1" != --shard ]; do shift; done\n[ "$2" = 0/2 ] && %s\nexit %s\n' \
    "$end0" "$second" > "$work/stand-in"
  chmod +x "$work/stand-in"
  BILLPRINT_BATCH="$work/stand-in" "$recipe" 2 "$work/good" "$work/stand-in-out" > /dev/null 2>&1
  status=$?
  [ "$status" -eq "$expected" ] || fail "shards ending $first and $second: status $status, expected $expected"
done

# Bad usage, the recipe's own or an option every shard refuses: 2.
"$recipe" 2 "$work/good" > "$work/usage.log" 2>&1
[ $? -eq 2 ] || fail "missing OUT_FOLDER: expected status 2"
"$recipe" zero "$work/good" "$work/usage-out" > "$work/usage.log" 2>&1
[ $? -eq 2 ] || fail "SHARDS \"zero\": expected status 2"
"$recipe" 2 "$work/good" "$work/usage-out" --no-such-option > "$work/usage.log" 2>&1
[ $? -eq 2 ] || fail "an option billprint-batch refuses: expected status 2"
echo "run-shards.sh exits 0 all good, 3 with failed jobs in one or both shards, 1 stopped before 3, 2 for bad usage"

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# One statement run split into SHARDS independent billprint-batch runs, one
# per shard, started by GNU parallel: on this machine, or on several machines
# with --sshlogin.
#
#   deploy/gnu-parallel/run-shards.sh SHARDS JOB_FOLDER OUT_FOLDER [billprint-batch options]
#
# Every shard writes its PDFs into OUT_FOLDER and adds its report lines to
# OUT_FOLDER/reports/shard-I-of-N.jsonl. Running the same command again
# resumes: complete PDFs are skipped, and the report keeps the lines of the
# earlier runs ("printed" with the page count) before the new ones ("skipped"
# for those PDFs). Environment:
#   BILLPRINT_BATCH   the billprint-batch program (default: billprint-batch on PATH)
#   PARALLEL_SLOTS    shards running at once on each machine (default: SHARDS)
#   PARALLEL_HOSTS    comma-separated ssh logins, e.g. "8/render1,8/render2": run
#                     the shards there instead (the job and output folders must
#                     be the same shared storage at the same paths on every host,
#                     and billprint-batch installed at BILLPRINT_BATCH)
# On a terminal GNU parallel's progress bar shows the shards done and the
# time left.
# Exit status: 0 when every shard succeeded, otherwise the number of shards
# that did not (at most 101), as GNU parallel counts them: a shard ends with
# billprint-batch's status, 3 when it went through with failed statements
# (running the recipe again fails them again), 1 when it was stopped
# (running it again resumes), 2 for bad usage (see billprint-batch(1)).
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,26p' "$0" >&2
  exit 2
fi
shards="$1"
jobs="$2"
out="$3"
shift 3
batch="${BILLPRINT_BATCH:-billprint-batch}"
slots="${PARALLEL_SLOTS:-$shards}"

mkdir -p "$out/reports"
hosts=()
if [ -n "${PARALLEL_HOSTS:-}" ]; then
  hosts=(--sshlogin "$PARALLEL_HOSTS")
fi
# On a terminal GNU parallel shows its progress bar: shards done of SHARDS,
# and the time left at the pace of the shards done (--bar). The shards'
# own standard error is no terminal there, so they draw no progress lines
# of their own; their failed jobs and summaries still come line by line.
progress=()
if [ -t 2 ]; then
  progress=(--bar)
fi
# --halt never: one failed shard does not stop the others; each shard runs
# every job it owns and reports the failed ones. -q: each argument reaches
# billprint-batch as one word, spaces and all (parallel runs its command
# through a shell, here or over ssh).
seq 0 $((shards - 1)) | parallel -q --halt never --jobs "$slots" "${hosts[@]}" "${progress[@]}" \
  --line-buffer \
  "$batch" --out "$out" --shard "{}/$shards" \
  --append-report "$out/reports/shard-{}-of-$shards.jsonl" "$@" "$jobs"

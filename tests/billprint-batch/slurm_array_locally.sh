#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs deploy/slurm/statement-run.sbatch as the tasks of a Slurm array of
# SHARDS tasks would run it (one after another, with Slurm's variables set)
# over COUNT copies of a job, and checks that every job was rendered once.
#   slurm_array_locally.sh BILLPRINT_BATCH JOB COUNT SHARDS
set -euo pipefail
batch="$1"; job="$2"; count="$3"; shards="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/jobs"
for i in $(seq -f '%04g' 1 "$count"); do cp "$job" "$work/jobs/acct-$i.job"; done
for task in $(seq 0 $((shards - 1))); do
  SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=$shards SLURM_CPUS_PER_TASK=1 \
    BILLPRINT_BATCH="$batch" "$here/../../deploy/slurm/statement-run.sbatch" \
    "$work/jobs" "$work/out" --date 20261215
done
python3 - "$work/out/reports" "$count" "$shards" <<'PY'
import collections, glob, json, sys
files = sorted(glob.glob(sys.argv[1] + "/*.jsonl"))
assert len(files) == int(sys.argv[3]), files
lines = [json.loads(l) for f in files for l in open(f)]
times = collections.Counter(l["job"] for l in lines)
assert len(times) == int(sys.argv[2]) and set(times.values()) == {1}, times
assert all(l["status"] == "printed" for l in lines)
print("%d jobs over %d array tasks, each rendered once" % (len(times), len(files)))
PY

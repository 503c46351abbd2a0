#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs SHARDS shards of billprint-batch through GNU parallel (the recipe in
# deploy/gnu-parallel) over COUNT copies of a job, into one folder, and checks
# that every job was rendered exactly once.
#   shards_through_parallel.sh BILLPRINT_BATCH JOB COUNT SHARDS
set -euo pipefail
batch="$1"
job="$2"
count="$3"
shards="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/gnu-parallel/run-shards.sh"
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/install-deps.sh)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/jobs"
for i in $(seq -f '%04g' 1 "$count"); do cp "$job" "$work/jobs/acct-$i.job"; done

BILLPRINT_BATCH="$batch" "$recipe" "$shards" "$work/jobs" "$work/out" --jobs 1 --date 20261215

fail() { echo "FAIL: $*"; exit 1; }
pdfs="$(find "$work/out" -maxdepth 1 -name '*.pdf' | wc -l)"
[ "$pdfs" -eq "$count" ] || fail "$pdfs PDFs for $count jobs"
[ -z "$(find "$work/out" -maxdepth 1 -name '.*' -type f)" ] || fail "part files left"
for i in $(seq 0 $((shards - 1))); do
  [ -s "$work/out/reports/shard-$i-of-$shards.jsonl" ] || fail "shard $i rendered nothing"
done
cat "$work/out/reports/"*.jsonl > "$work/all.jsonl"
python3 - "$work/all.jsonl" "$count" <<'PY'
import collections, json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
count = int(sys.argv[2])
times = collections.Counter(l["job"] for l in lines)
assert len(times) == count, "%d jobs reported, %d expected" % (len(times), count)
twice = [job for job, n in times.items() if n != 1]
assert not twice, "rendered more than once: %s" % twice[:5]
bad = [l for l in lines if l["status"] != "printed" or l["pages"] != 2]
assert not bad, "not printed: %s" % bad[:3]
print("%d jobs, each rendered exactly once" % count)
PY

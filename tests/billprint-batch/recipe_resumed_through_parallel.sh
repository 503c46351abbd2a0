#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the GNU parallel recipe (deploy/gnu-parallel) twice over COUNT copies
# of a job in SHARDS shards, as an operator resumes a run, and checks that the
# shards' reports keep what the first run recorded: every job "printed" once
# with its pages, then "skipped" once by the second run. NAMES "spaces" puts
# the job and output folders under paths holding spaces, and checks that
# nothing else is made beside them.
#   recipe_resumed_through_parallel.sh BILLPRINT_BATCH JOB COUNT SHARDS plain|spaces
set -euo pipefail
batch="$1"
job="$2"
count="$3"
shards="$4"
names="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/../../deploy/gnu-parallel/run-shards.sh"
command -v parallel >/dev/null || { echo "GNU parallel is not installed (scripts/install-deps.sh)"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ "$names" = spaces ]; then
  jobs="$work/job folder"
  out="$work/out folder/pdf s"
else
  jobs="$work/jobs"
  out="$work/out"
fi
mkdir -p "$jobs"
for i in $(seq -f '%04g' 1 "$count"); do cp "$job" "$jobs/acct-$i.job"; done

fail() { echo "FAIL: $*"; exit 1; }
# Started from the work folder: a word split off a path would land here.
cd "$work"
for run in first second; do
  BILLPRINT_BATCH="$batch" "$recipe" "$shards" "$jobs" "$out" --jobs 1 --date 20261215 \
    || fail "the $run run failed"
done

pdfs="$(find "$out" -maxdepth 1 -name '*.pdf' | wc -l)"
[ "$pdfs" -eq "$count" ] || fail "$pdfs PDFs for $count jobs"
if [ "$names" = spaces ]; then
  made="$(cd "$work" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')"
  [ "$made" = "./job folder ./out folder " ] || fail "made beside the folders: $made"
fi
cat "$out/reports/"*.jsonl > "$work/all.jsonl"
python3 - "$work/all.jsonl" "$count" <<'PY'
import collections, json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
count = int(sys.argv[2])
printed = collections.Counter(l["job"] for l in lines if l["status"] == "printed" and l["pages"] == 2)
skipped = collections.Counter(l["job"] for l in lines if l["status"] == "skipped")
assert len(printed) == count and set(printed.values()) == {1}, "printed lines: %s" % printed
assert len(skipped) == count and set(skipped.values()) == {1}, "skipped lines: %s" % skipped
assert len(lines) == 2 * count, "%d lines for %d jobs run twice" % (len(lines), count)
print("%d jobs run twice: the first run's printed lines kept" % count)
PY

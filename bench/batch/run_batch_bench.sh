#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Renders COUNT two-page fund transaction statements (default 1,000) to PDF
# twice and compares: billprint-batch with 2 workers, and one billprint-render
# process per job (one after another, as a caller starting a process per
# statement does). Prints statements per second and peak memory of each, and
# the batch's worker memory after 100 and after COUNT jobs (flat: it does not
# grow with the number of jobs).
#   bench/batch/run_batch_bench.sh [BUILD_DIR] [COUNT]
# Peak memory is sampled every 10 ms over the whole process tree
# (bench/batch/tree_peak.py): "total" is the sum over the batch and its workers
# at the largest moment, "process" the largest single process.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
count="${2:-1000}"
batch="$build/billprint-batch"
render="$build/billprint-render"
for program in "$batch" "$render"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
mkdir "$work/render"
"$here/../output/make_statement_jobs.sh" "$work/jobs" "$count"

measure() {  # label, statements, command...: prints the label's line
  local label="$1" statements="$2"; shift 2
  local line
  line="$( { python3 "$here/tree_peak.py" "$@" >/dev/null 2>"$work/stderr"; } 2>&1; grep '^wall=' "$work/stderr")"
  python3 - "$label" "$statements" "$line" <<'PY'
import sys
label, count, line = sys.argv[1], int(sys.argv[2]), sys.argv[3]
v = dict(kv.split('=') for kv in line.split())
wall, cpu = float(v['wall']), float(v['cpu'])
print('%-36s %6d %8.2f %12.1f %11.1f %10.1f %11.1f' % (label, count, wall, count / wall,
      cpu * 1000 / count, int(v['peak_total_kb']) / 1024, int(v['peak_process_kb']) / 1024))
PY
}

printf '%-36s %6s %8s %12s %11s %10s %11s\n' run jobs "wall(s)" statements/s cpu-ms/stmt "total(MB)" "process(MB)"
measure "billprint-batch --jobs 2" "$count" "$batch" --out "$work/batch" --jobs 2 --date 20261215 "$work/jobs"
cat > "$work/per-job.sh" <<SH
#!/usr/bin/env bash
for job in "$work"/jobs/*.job; do
  name="\${job##*/}"
  "$render" --date 20261215 --pdf "$work/render/\${name%.job}.pdf" "\$job" || exit 1
done
SH
chmod +x "$work/per-job.sh"
measure "billprint-render, a process per job" "$count" "$work/per-job.sh"

# Flat memory: the batch over 100 jobs and over all of them, one worker.
mkdir "$work/first-100"
# (No "| head" here: under pipefail, find's broken pipe would end the script.)
mapfile -t all_jobs < <(find "$work/jobs" -name '*.job' | sort)
cp -t "$work/first-100" "${all_jobs[@]:0:100}"
measure "billprint-batch --jobs 1, 100 jobs" 100 "$batch" --out "$work/flat-100" --jobs 1 "$work/first-100"
measure "billprint-batch --jobs 1, all jobs" "$count" "$batch" --out "$work/flat-all" --jobs 1 "$work/jobs"

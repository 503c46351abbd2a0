#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Renders COUNT two-page fund transaction statements (default 1,000) to PDF
# twice and compares: billprint-batch with 2 workers, and one billprint-render
# process per job (one after another, as a caller starting a process per
# statement does). Prints statements per second and peak memory of each, and
# the batch's worker memory after 100 and after COUNT jobs (flat: it does not
# grow with the number of jobs).
#   bench/batch/run_batch_bench.sh [BUILD_DIR] [COUNT] [BASE_BUILD_DIR]
# Peak memory is sampled every 10 ms over the whole process tree
# (bench/batch/tree_peak.py): "total" is the sum over the batch and its workers
# at the largest moment, "process" the largest single process.
#
# With BASE_BUILD_DIR (a build of an earlier commit), the two builds are
# compared in the same run, taking turns (statement_cost.sh):
#  - user instructions a two-page statement costs the worker (callgrind,
#    billprint-batch --jobs 1 over 20 and over 120 statements, the difference
#    divided by 100), and its CPU time and page faults (over 100 and COUNT
#    statements; the median of 3 runs);
#  - billprint-batch --jobs 2 over COUNT statements: wall time (median of 3)
#    and statements per second, every PDF synced before it takes its name;
#  - billprint-render --pdf of a 742-page statement (20,000 rows): user
#    instructions (callgrind) and file size.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
count="${2:-1000}"
base="${3:-}"
batch="$build/billprint-batch"
render="$build/billprint-render"
for program in "$batch" "$render" ${base:+"$base/billprint-batch" "$base/billprint-render"}; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
# shellcheck source=statement_cost.sh
. "$here/statement_cost.sh"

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

# What the archive index and the metrics cost, side by side: CPU per
# statement of billprint-batch --jobs 1 over all jobs (the run and its
# worker; checksums are always on), without and with --index and --metrics,
# taking turns, the median of 5 runs.
echo
printf '%-36s %12s\n' run cpu-ms/stmt
declare -A outputs_cpu
for round in 1 2 3 4 5; do
  for label in plain outputs; do
    extra=()
    [ "$label" = outputs ] && extra=(--report "$work/cost.report" --index "$work/cost.csv" \
      --metrics "$work/cost.prom")
    [ "$label" = plain ] && extra=(--report "$work/cost.report")
    read -r cpu _ _ < <(batch_usage "$build" "$work/jobs" 1 "${extra[@]}")
    outputs_cpu[$label]+="$(awk -v c="$cpu" -v n="$count" 'BEGIN { printf "%.4f", c / n }')"$'\n'
  done
done
printf '%-36s %12s\n' "--report" "$(printf '%s' "${outputs_cpu[plain]}" | median)"
printf '%-36s %12s\n' "--report --index --metrics" "$(printf '%s' "${outputs_cpu[outputs]}" | median)"

[ -n "$base" ] || exit 0

# Two builds, one run.
for n in 20 120; do
  mkdir "$work/callgrind-$n"
  cp -t "$work/callgrind-$n" "${all_jobs[@]:0:$n}"
done
python3 "$here/../output/make_bench_job.py" --trades 20000 "$work/long.job"
echo
printf '%-6s %13s %12s %13s %16s %10s %14s %12s\n' build "M instr/stmt" cpu-ms/stmt \
  faults/stmt "jobs 2 wall(s)" "stmts/s" "742p M instr" "742p bytes"
declare -A walls cpus faults
for round in 1 2 3; do
  for label in base this; do
    dir="$base"; [ "$label" = this ] && dir="$build"
    read -r cpu fault < <(marginal_usage "$dir" "$work/first-100" "$work/jobs")
    cpus[$label]+="$cpu"$'\n'
    faults[$label]+="$fault"$'\n'
    read -r _ _ wall < <(batch_usage "$dir" "$work/jobs" 2)
    walls[$label]+="$wall"$'\n'
  done
done
for label in base this; do
  dir="$base"; [ "$label" = this ] && dir="$build"
  instr="$(worker_instructions "$dir" "$work/callgrind-20" "$work/callgrind-120")"
  rm -f "$work"/long.*.out "$work/long.pdf"
  valgrind --tool=callgrind --callgrind-out-file="$work/long.callgrind.out" \
    "$dir/billprint-render" --date 20261215 --pdf "$work/long.pdf" "$work/long.job" >/dev/null 2>&1
  long="$(awk -v t="$(callgrind_total "$work/long.callgrind.out")" 'BEGIN { printf "%.0f", t / 1e6 }')"
  wall="$(printf '%s' "${walls[$label]}" | median)"
  printf '%-6s %13s %12s %13s %16s %10.1f %14s %12s\n' "$label" "$instr" \
    "$(printf '%s' "${cpus[$label]}" | median)" "$(printf '%s' "${faults[$label]}" | median)" \
    "$wall" "$(awk -v n="$count" -v w="$wall" 'BEGIN { print n / w }')" "$long" \
    "$(stat -c %s "$work/long.pdf")"
done

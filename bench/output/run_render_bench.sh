#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Times billprint-render from process start to closed output file, to PDF and
# to JSON, for fund transaction statements of 10, 1,000 and 20,000
# transaction rows, and prints wall time, pages per second and peak memory.
#   bench/output/run_render_bench.sh [BUILD_DIR]     (default: build)
# Needs hyperfine and poppler-utils (pdfinfo). Runs one job at a time; wall
# times are only as quiet as the machine (cpu = user + system time).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
render="$build/billprint-render"
[ -x "$render" ] || { echo "no $render: build the billprint-render target first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

printf '%-7s %-5s %6s %10s %8s %9s %9s %10s\n' rows out pages "wall(ms)" "+-(ms)" "cpu(ms)" pages/s "peak(MB)"
for rows in 10 1000 20000; do
  job="$work/job-$rows.txt"
  python3 "$here/make_bench_job.py" --trades "$rows" "$job"
  "$render" --pdf "$work/probe.pdf" "$job"
  pages="$(pdfinfo "$work/probe.pdf" | awk '/^Pages:/ {print $2}')"
  for out in pdf json; do
    case "$out" in
      pdf) cmd=("$render" --pdf "$work/out.pdf" "$job") ;;
      json) cmd=("$render" --json "$work/out.json" "$job") ;;
    esac
    runs=10; [ "$rows" -ge 20000 ] && runs=5
    hyperfine -N -w 2 -r "$runs" --export-json "$work/t.json" "${cmd[*]}" >/dev/null 2>&1
    read -r mean sd cpu < <(python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][0]; print(r['mean'], r['stddev'], r['user'] + r['system'])" "$work/t.json")
    peak_kb="$( { /usr/bin/time -f '%M' "${cmd[@]}" >/dev/null; } 2>&1 | tail -1)"
    python3 - "$rows" "$out" "$pages" "$mean" "$sd" "$cpu" "$peak_kb" <<'PY'
import sys
rows, out = sys.argv[1], sys.argv[2]
pages = int(sys.argv[3])
mean, sd, cpu = (float(v) for v in sys.argv[4:7])
peak = int(sys.argv[7])
print("%-7s %-5s %6d %10.1f %8.1f %9.1f %9.0f %10.1f"
      % (rows, out, pages, mean * 1000, sd * 1000, cpu * 1000, pages / mean, peak / 1024))
PY
  done
done

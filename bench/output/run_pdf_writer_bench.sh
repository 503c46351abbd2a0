#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Compares the PDF output of two builds in one run (the machine is shared and
# noisy: read the ratios): a build of an earlier commit (BASE) and this one.
#   bench/output/run_pdf_writer_bench.sh BASE_BUILD_DIR [BUILD_DIR] [COUNT]
# 1. billprint-batch --jobs 2 over COUNT (default 2,000) two-page fund
#    transaction statements: statements per second, CPU ms per statement
#    (user + system of the whole process tree) and the hour's statements on
#    2 cores at that CPU cost.
# 2. billprint-render --pdf of a 742-page statement (20,000 rows): CPU, file
#    size and peak memory (best of 3).
# 3. billprint-render --pdf of examples/fund-transaction.job: file size.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
base="${1:?usage: run_pdf_writer_bench.sh BASE_BUILD_DIR [BUILD_DIR] [COUNT]}"
build="${2:-$here/../../build}"
count="${3:-2000}"
for dir in "$base" "$build"; do
  for program in billprint-batch billprint-render; do
    [ -x "$dir/$program" ] || { echo "no $dir/$program: build it first" >&2; exit 1; }
  done
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$here/make_statement_jobs.sh" "$work/jobs" "$count"
python3 "$here/make_bench_job.py" --trades 20000 "$work/long.job"

batch_line() {  # label build
  local label="$1" dir="$2"
  rm -rf "$work/out"
  python3 "$here/../batch/tree_peak.py" "$dir/billprint-batch" --out "$work/out" --jobs 2 \
    --date 20261215 "$work/jobs" >/dev/null 2>"$work/stderr"
  local line bytes
  line="$(grep '^wall=' "$work/stderr")"
  bytes="$(du -cb "$work"/out/*.pdf | tail -1 | cut -f1)"
  python3 - "$label" "$count" "$line" "$bytes" <<'PY'
import sys
label, count, line, size = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
v = dict(kv.split('=') for kv in line.split())
wall, cpu = float(v['wall']), float(v['cpu'])
ms = cpu * 1000 / count
print('%-6s batch: %7.1f statements/s  %6.2f ms CPU/statement  %9.0f statements/hour on 2 cores  %6.1f KB/PDF'
      % (label, count / wall, ms, 2 * 3600 * 1000 / ms, size / count / 1024))
PY
}

long_line() {  # label build
  local label="$1" dir="$2" best=""
  for _ in 1 2 3; do
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$dir/billprint-render" --pdf "$work/long.pdf" \
      "$work/long.job"
    read -r user system peak < "$work/time"
    local cpu
    cpu="$(python3 -c "print('%.2f' % ($user + $system))")"
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $cpu < ${best%% *} else 1)"; then
      best="$cpu $peak"
    fi
  done
  local size pages
  size="$(stat -c %s "$work/long.pdf")"
  pages="$(pdfinfo "$work/long.pdf" | awk '/^Pages:/ {print $2}')"
  read -r cpu peak <<< "$best"
  printf '%-6s %s pages: %6.2f s CPU  %6.2f MB file  %6.1f MB peak\n' "$label" "$pages" "$cpu" \
    "$(python3 -c "print($size / 1e6)")" "$(python3 -c "print($peak / 1024)")"
}

example_line() {  # label build
  "$2/billprint-render" --pdf "$work/example.pdf" "$here/../../examples/fund-transaction.job"
  printf '%-6s examples/fund-transaction.job: %d bytes\n' "$1" "$(stat -c %s "$work/example.pdf")"
}

for step in batch_line long_line example_line; do
  "$step" base "$base"
  "$step" this "$build"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What drawing through the font chain costs a statement run: two-page fund
# transaction statements rendered by billprint-batch (one worker), once with
# text the report font covers and once with three characters it lacks in the
# investor's name (drawn from a fallback face), by two builds side by side.
#   bench/output/run_font_chain_bench.sh OLD_BUILD NEW_BUILD [COUNT] [ROUNDS]
# Prints CPU milliseconds per statement (user + system of the batch and its
# worker, the median of ROUNDS runs, the builds taking turns), and user
# instructions per statement counted by callgrind over 20 statements (the
# same on a loaded machine).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
old="${1:?usage: run_font_chain_bench.sh OLD_BUILD NEW_BUILD [COUNT] [ROUNDS]}"
new="${2:?usage: run_font_chain_bench.sh OLD_BUILD NEW_BUILD [COUNT] [ROUNDS]}"
count="${3:-500}"
rounds="${4:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=../batch/statement_cost.sh
. "$here/../batch/statement_cost.sh"

"$here/make_statement_jobs.sh" "$work/covered" "$count"
# The same statements with 刏剈匃 (GBK characters AR PL UMing CN lacks) in
# the investor's name, wherever the name is printed.
mkdir "$work/fallback"
python3 - "$work/covered" "$work/fallback" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    data = open(os.path.join(src, name), 'rb').read()
    lines = data.split(b'\r\n')
    for i, line in enumerate(lines):
        if line.startswith(b'"1",'):
            fields = line.split(b'","')
            old = fields[3]
            lines[i] = line.replace(b'"' + old + b'"', b'"' + old[:2] + '刏剈匃'.encode('gbk') + b'"')
            break
    open(os.path.join(dst, name), 'wb').write(b'\r\n'.join(lines))
PY
for jobs in covered fallback; do
  mkdir "$work/$jobs-20"
  mapfile -t some < <(find "$work/$jobs" -name '*.job' | sort | head -n 20 || true)
  cp -t "$work/$jobs-20" "${some[@]}"
done

cpu_ms() {  # build, jobs folder: CPU ms per statement of one run
  rm -rf "$work/out"
  /usr/bin/time -f '%U %S' -o "$work/time" "$1/billprint-batch" --jobs 1 --date 20261215 \
    --out "$work/out" "$2" >/dev/null 2>&1
  awk -v n="$count" '{ printf "%.3f\n", ($1 + $2) * 1000 / n }' "$work/time"
}

instructions() {  # build, jobs folder (20 statements): instructions per statement
  rm -rf "$work/out" "$work"/callgrind.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/callgrind.%p" \
    "$1/billprint-batch" --jobs 1 --date 20261215 --out "$work/out" "$2" >/dev/null 2>&1
  awk -v t="$(callgrind_total "$work"/callgrind.*)" 'BEGIN { printf "%.2f\n", t / 20 / 1e6 }'
}

printf '%-10s %-6s %14s %16s\n' statements build cpu-ms/stmt "M instr/stmt"
for jobs in covered fallback; do
  : > "$work/old.cpu"; : > "$work/new.cpu"
  for _ in $(seq 1 "$rounds"); do
    cpu_ms "$old" "$work/$jobs" >> "$work/old.cpu"
    cpu_ms "$new" "$work/$jobs" >> "$work/new.cpu"
  done
  printf '%-10s %-6s %14s %16s\n' "$jobs" old "$(median < "$work/old.cpu")" \
    "$(instructions "$old" "$work/$jobs-20")"
  printf '%-10s %-6s %14s %16s\n' "$jobs" new "$(median < "$work/new.cpu")" \
    "$(instructions "$new" "$work/$jobs-20")"
done

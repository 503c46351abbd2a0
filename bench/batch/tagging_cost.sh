#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What tagging (the structure tree and its marks, the default) costs a
# two-page statement in a batch against --untagged, side by side: the user
# instructions (callgrind, millions) of billprint-batch's worker per
# statement, the difference between a folder of FEW and one of MANY copies of
# the two-page fixture divided by the difference in statements (what a
# process does once is left out); the worker's CPU time per statement the
# same way over ten times as many (the median of ROUNDS runs); and the bytes
# of one statement's PDF.
#   bench/batch/tagging_cost.sh BUILD [FEW [MANY [ROUNDS]]]
set -euo pipefail
build="$(cd "$1" && pwd)"
few="${2:-5}"
many="${3:-25}"
rounds="${4:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/statement_cost.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fixture="$here/../../tests/output/fixtures/two-page-statement.job"
fill() {
  mkdir -p "$1"
  for i in $(seq 1 "$2"); do cp "$fixture" "$1/s$i.job"; done
}
fill "$work/few" "$few"
fill "$work/many" "$many"
fill "$work/few-cpu" $((few * 10))
fill "$work/many-cpu" $((many * 10))

# per_statement ARGS...: the worker's user instructions (millions) a
# statement costs, FEW and MANY statements apart.
per_statement() {
  worker_instructions "$build" "$work/few" "$work/many" "$@"
}

# cpu_ms ARGS...: the median over the rounds of the CPU milliseconds a
# statement costs the worker.
cpu_ms() {
  local round a b
  for round in $(seq 1 "$rounds"); do
    a="$(batch_usage "$build" "$work/few-cpu" 1 "$@" | cut -d' ' -f1)"
    b="$(batch_usage "$build" "$work/many-cpu" 1 "$@" | cut -d' ' -f1)"
    awk -v a="$a" -v b="$b" -v na=$((few * 10)) -v nb=$((many * 10)) \
      'BEGIN { printf "%.3f\n", (b - a) / (nb - na) }'
  done | median
}

# pdf_bytes ARGS...: the size of the fixture's PDF.
pdf_bytes() {
  "$build/billprint-batch" --jobs 1 --date 20261215 --out "$work/bytes" "$@" "$work/few/s1.job" \
    >/dev/null 2>&1
  stat -c %s "$work/bytes/s1.pdf"
  rm -rf "$work/bytes"
}

untagged_ir="$(per_statement --untagged)"
tagged_ir="$(per_statement)"
untagged_ms="$(cpu_ms --untagged)"
tagged_ms="$(cpu_ms)"
untagged_bytes="$(pdf_bytes --untagged)"
tagged_bytes="$(pdf_bytes)"
awk -v ui="$untagged_ir" -v ti="$tagged_ir" -v um="$untagged_ms" -v tm="$tagged_ms" \
  -v ub="$untagged_bytes" -v tb="$tagged_bytes" 'BEGIN {
  printf "                 --untagged     tagged\n"
  printf "instructions     %8.2f M   %8.2f M (%+.1f %%)\n", ui, ti, (ti - ui) / ui * 100
  printf "CPU              %8.3f ms  %8.3f ms (%+.1f %%)\n", um, tm, (tm - um) / um * 100
  printf "bytes            %8d     %8d   (%+.1f %%)\n", ub, tb, (tb - ub) / ub * 100
}'

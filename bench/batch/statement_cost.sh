# SPDX-License-Identifier: Apache-2.0
# What one statement costs a batch worker, counted so that the figures hold
# on a shared, noisy machine: sourced by the benchmarks that compare builds
# (run_batch_bench.sh, ../output/run_font_chain_bench.sh). Each function
# prints one number. The marginal figures run the batch over two folders of
# the same statements (a few, and many) and divide the difference by the
# difference in statements, so what a process does once (starting, opening
# the fonts, listing the fallback faces) is left out.

# callgrind_total FILE...: user instructions (Ir) of callgrind output files.
callgrind_total() {
  awk '/^summary:/ { total += $2 } END { printf "%.0f\n", total }' "$@"
}

# worker_instructions BUILD FEW_DIR MANY_DIR [OPTION...]: user instructions
# (millions) a statement costs the batch's worker, counted by callgrind over
# billprint-batch --jobs 1 [OPTION...] on both folders (the worker is the
# process that counts the most).
worker_instructions() {
  local build="$1" few="$2" many="$3" dir counts=()
  shift 3
  for dir in "$few" "$many"; do
    local trace
    trace="$(mktemp -d)"
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$trace/callgrind.%p" \
      "$build/billprint-batch" --jobs 1 --date 20261215 --out "$trace/out" "$@" "$dir" \
      >/dev/null 2>&1
    local largest=0 file total
    for file in "$trace"/callgrind.*; do
      total="$(callgrind_total "$file")"
      if [ "$total" -gt "$largest" ]; then largest="$total"; fi
    done
    counts+=("$largest")
    rm -rf "$trace"
  done
  local n_few n_many
  n_few="$(find "$few" -name '*.job' | wc -l)"
  n_many="$(find "$many" -name '*.job' | wc -l)"
  awk -v a="${counts[0]}" -v b="${counts[1]}" -v na="$n_few" -v nb="$n_many" \
    'BEGIN { printf "%.2f\n", (b - a) / (nb - na) / 1e6 }'
}

# batch_usage BUILD JOBS_DIR WORKERS [OPTION...]: "cpu_ms minor_faults wall_s"
# of one run of billprint-batch over the folder (CPU and page faults of the
# run and its workers, which it waits for), with the options given.
batch_usage() {
  local build="$1" dir="$2" workers="$3" out
  shift 3
  out="$(mktemp -d)"
  /usr/bin/time -f '%U %S %R %e' -o "$out/time" "$build/billprint-batch" --jobs "$workers" \
    --date 20261215 --out "$out/pdf" "$@" "$dir" >/dev/null 2>&1
  awk '{ printf "%.1f %d %.3f\n", ($1 + $2) * 1000, $3, $4 }' "$out/time"
  rm -rf "$out"
}

# marginal_usage BUILD FEW_DIR MANY_DIR: "cpu_ms faults" per statement of a
# worker (billprint-batch --jobs 1), from one run over each folder.
marginal_usage() {
  local build="$1" few="$2" many="$3" a b n_few n_many
  a="$(batch_usage "$build" "$few" 1)"
  b="$(batch_usage "$build" "$many" 1)"
  n_few="$(find "$few" -name '*.job' | wc -l)"
  n_many="$(find "$many" -name '*.job' | wc -l)"
  awk -v a="$a" -v b="$b" -v na="$n_few" -v nb="$n_many" 'BEGIN {
    split(a, x, " "); split(b, y, " ");
    printf "%.3f %.1f\n", (y[1] - x[1]) / (nb - na), (y[2] - x[2]) / (nb - na) }'
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

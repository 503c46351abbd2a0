#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What a password-protected statement costs beyond a plain one, in user
# instructions counted by valgrind's callgrind (a count holds on a noisy
# machine where CPU time does not):
#   bench/output/run_encryption_instructions.sh [COUNT] BUILD_DIR...
# For each build: billprint-batch --jobs 1 over COUNT (default 40) two-page
# fund transaction statements, plain and with --passwords (a password per
# fund account, no owner password), under callgrind with its children; the
# instructions of the whole process tree divided by COUNT, and the encrypted
# run's less the plain one's.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
count=40
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  count="$1"
  shift
fi
[ $# -gt 0 ] || set -- "$here/../../build"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/jobs"
: > "$work/passwords.tsv"
chmod 600 "$work/passwords.tsv"
for seed in $(seq 1 20); do
  python3 "$here/make_bench_job.py" --trades 10 --seed "$seed" "$work/seed-$seed.job"
  # The fund account is header field 10; each gets a password of 12 characters.
  python3 - "$work/seed-$seed.job" >> "$work/passwords.tsv" <<'PY'
import secrets, sys
for line in open(sys.argv[1], 'rb').read().split(b'\n')[4:]:
    if line[1:2] == b'1':
        account = line.rstrip(b'\r')[1:-1].split(b'","')[9].decode('gbk')
        print('%s\t%s' % (account, secrets.token_urlsafe(9)))
        break
PY
done
for i in $(seq 1 "$count"); do
  cp "$work/seed-$(( (i - 1) % 20 + 1 )).job" "$work/jobs/acct-$(printf '%06d' "$i").job"
done

instructions() {  # build options... -> instructions per statement
  local build="$1"
  shift
  rm -rf "$work/out" "$work"/callgrind.*
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/callgrind.%p" \
    "$build/billprint-batch" --out "$work/out" --jobs 1 --date 20261215 \
    --report "$work/report.jsonl" "$@" "$work/jobs" >/dev/null 2>"$work/valgrind.log"
  local printed
  printed="$(grep -c '"status": "printed"' "$work/report.jsonl" || true)"
  [ "$printed" = "$count" ] || { echo "$build: $printed of $count printed" >&2; exit 1; }
  awk -v count="$count" '/^summary:/ { total += $2 } END { printf "%.0f", total / count }' \
    "$work"/callgrind.*
}

printf '%-40s %14s %14s %14s\n' build plain encrypted difference
for build in "$@"; do
  [ -x "$build/billprint-batch" ] || { echo "no $build/billprint-batch: build it first" >&2; exit 1; }
  plain="$(instructions "$build")"
  encrypted="$(instructions "$build" --passwords "$work/passwords.tsv")"
  printf '%-40s %14s %14s %14s\n' "$build" "$plain" "$encrypted" "$((encrypted - plain))"
done

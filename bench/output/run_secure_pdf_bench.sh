#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What encrypted and archival PDF files cost in a statement run, measured in
# one run of one build (the machine is shared and noisy: read the ratios):
#   bench/output/run_secure_pdf_bench.sh [BUILD_DIR] [COUNT] [ROUNDS]
# billprint-batch --jobs 2 over COUNT (default 2,000) two-page fund
# transaction statements, in ROUNDS (default 3) rounds of three runs each:
# plain PDF files, encrypted ones (--passwords, a password per fund account,
# random owner passwords) and archival ones (--pdfa). Each line gives a
# run's CPU ms per statement (user + system of the whole process tree); the
# summary compares the medians with the plain files'.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
count="${2:-2000}"
rounds="${3:-3}"
[ -x "$build/billprint-batch" ] || { echo "no $build/billprint-batch: build it first" >&2; exit 1; }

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

run() {  # label options...
  local label="$1"
  shift
  rm -rf "$work/out"
  python3 "$here/../batch/tree_peak.py" "$build/billprint-batch" --out "$work/out" --jobs 2 \
    --date 20261215 --report "$work/report.jsonl" "$@" "$work/jobs" >/dev/null 2>"$work/stderr"
  local printed
  printed="$(grep -c '"status": "printed"' "$work/report.jsonl" || true)"
  [ "$printed" = "$count" ] || { echo "$label: $printed of $count printed" >&2; cat "$work/stderr" >&2; exit 1; }
  local line
  line="$(grep '^wall=' "$work/stderr")"
  python3 - "$label" "$count" "$line" "$(du -cb "$work"/out/*.pdf | tail -1 | cut -f1)" \
    >> "$work/results" <<'PY'
import sys
label, count, line, size = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
v = dict(kv.split('=') for kv in line.split())
print('%s %.3f %.1f %.1f' % (label, float(v['cpu']) * 1000 / count, count / float(v['wall']),
                             size / count / 1024))
PY
  tail -1 "$work/results" | awk '{printf "%-10s %6.2f ms CPU/statement  %7.1f statements/s  %6.1f KB/PDF\n", $1, $2, $3, $4}'
}

for round in $(seq 1 "$rounds"); do
  run plain
  run encrypted --passwords "$work/passwords.tsv"
  run pdfa --pdfa
done

python3 - "$work/results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    label, ms, rate, kb = line.split()
    runs.setdefault(label, []).append(float(ms))
plain = statistics.median(runs['plain'])
for label in ('plain', 'encrypted', 'pdfa'):
    ms = statistics.median(runs[label])
    print('median %-9s %6.2f ms CPU/statement  %+6.1f %% against plain' % (label, ms, (ms / plain - 1) * 100))
PY

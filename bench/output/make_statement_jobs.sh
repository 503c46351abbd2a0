#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fills FOLDER with COUNT job files acct-000001.job, ...: 20 different
# two-page fund transaction statements (10 transaction rows each), copied
# round, as a statement run's folder holds them.
#   bench/output/make_statement_jobs.sh FOLDER COUNT
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="${1:?usage: make_statement_jobs.sh FOLDER COUNT}"
count="${2:?usage: make_statement_jobs.sh FOLDER COUNT}"
mkdir -p "$folder"
for seed in $(seq 1 20); do
  python3 "$here/make_bench_job.py" --trades 10 --seed "$seed" "$folder/.seed-$seed.job"
done
for i in $(seq 1 "$count"); do
  cp "$folder/.seed-$(( (i - 1) % 20 + 1 )).job" "$folder/acct-$(printf '%06d' "$i").job"
done
rm -f "$folder"/.seed-*.job

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The preview of a 20,000-transaction fund transaction statement (742 pages):
# time to the first page on screen and peak memory, on Qt's offscreen
# platform with the launcher's windows asked for.
#   bench/output/run_preview_bench.sh [BUILD_DIR] [ROWS]   (defaults: build, 20000)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../../build}"
rows="${2:-20000}"
bench="$build/bench/output/preview_first_page"
[ -x "$bench" ] || { echo "no $bench: build the preview_first_page target first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_bench_job.py" --preview --trades "$rows" "$work/job.txt"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
for run in 1 2 3; do
  echo "== run $run"
  "$bench" "$work/job.txt" 400
done

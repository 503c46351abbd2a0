#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# One statement run split into SHARDS independent billprint-batch runs, one
# per shard, started by GNU parallel: on this machine, or on several machines
# with --sshlogin.
#
#   deploy/gnu-parallel/run-shards.sh SHARDS JOB_FOLDER OUT_FOLDER [billprint-batch options]
#
# Every shard runs billprint-batch --check (a job with problems fails instead
# of printing placeholder words), writes its PDFs into OUT_FOLDER and adds its
# report lines to OUT_FOLDER/reports/shard-I-of-N.jsonl. Running the same
# command again resumes: complete PDFs are skipped, and the report keeps the
# lines of the earlier runs ("printed" with the page count) before the new
# ones ("skipped" for those PDFs). Each shard runs --jobs N workers (N from
# the options, default 2), and as many shards run at once on a machine as
# its processors hold: max(1, processors / N). Environment:
#   BILLPRINT_BATCH   the billprint-batch program (default: billprint-batch on PATH)
#   PARALLEL_SLOTS    shards running at once on each machine, instead of
#                     processors / N
#   PARALLEL_HOSTS    comma-separated ssh logins with their slots, e.g.
#                     "4/render1,4/render2" (processors / N of each host): run
#                     the shards there instead (the job and output folders must
#                     be the same shared storage at the same paths on every host,
#                     and billprint-batch installed at BILLPRINT_BATCH)
# On a terminal one progress line counts the jobs done of the folder's jobs,
# with the shards ended and the time left.
# Exit status, with billprint-batch's meanings (the worst shard's status):
# 0 every shard printed, skipped or found no layout for all its jobs; 3 every
# shard went through and some jobs failed (running again fails them again
# unless their files were mended); 1 a shard was stopped or did not run to
# its end (running again resumes); 2 bad usage: this command line, or
# options billprint-batch refuses (every shard alike), or a shard's report
# this login may not write (another login wrote it: see deploy/README.md).
# 1 wins over 3.
set -euo pipefail

usage() {
  sed -n '2,34p' "$0" >&2
  exit 2
}
[ $# -ge 3 ] || usage
shards="$1"
jobs="$2"
out="$3"
shift 3
positive() { [[ "$1" =~ ^[1-9][0-9]*$ ]]; }
positive "$shards" || { echo "run-shards.sh: SHARDS must be a whole number from 1, not \"$shards\"" >&2; usage; }
batch="${BILLPRINT_BATCH:-billprint-batch}"
command -v parallel >/dev/null || { echo "run-shards.sh: GNU parallel is not installed" >&2; exit 1; }

# Workers per shard: the last --jobs among the options, as billprint-batch
# takes it, or 2 (added to the options).
workers=""
previous=""
for option in "$@"; do
  case "$previous" in --jobs) workers="$option" ;; esac
  case "$option" in --jobs=*) workers="${option#--jobs=}" ;; esac
  previous="$option"
done
worker_option=()
if [ -z "$workers" ]; then
  workers=2
  worker_option=(--jobs "$workers")
fi
positive "$workers" || { echo "run-shards.sh: --jobs must be a whole number from 1, not \"$workers\"" >&2; usage; }
# Shards at once: never more workers than processors, at least one shard.
slots="${PARALLEL_SLOTS:-$(($(nproc) / workers))}"
[ "$slots" -ge 1 ] 2>/dev/null || slots=1

mkdir -p "$out/reports"
hosts=()
if [ -n "${PARALLEL_HOSTS:-}" ]; then
  hosts=(--sshlogin "$PARALLEL_HOSTS")
fi
joblog="$(mktemp)"
trap 'rm -f "$joblog"' EXIT
stopped=0
trap 'stopped=1' INT TERM HUP

# --halt never: one failed shard does not stop the others; each shard runs
# every job it owns and reports the failed ones. -q: each argument reaches
# billprint-batch as one word, spaces and all (parallel runs its command
# through a shell, here or over ssh). --joblog: each shard's own status.
run_shards() {
  parallel -q --halt never --jobs "$slots" "${hosts[@]}" --joblog "$joblog" --line-buffer \
    "$batch" --out "$out" --shard "{}/$shards" --check "${worker_option[@]}" \
    --append-report "$out/reports/shard-{}-of-$shards.jsonl" "$@" "$jobs" \
    ::: $(seq 0 $((shards - 1)))
}

report_lines() {
  cat "$out/reports/"shard-*-of-"$shards".jsonl 2>/dev/null | wc -l
}
# The progress line: jobs done (report lines added since the start) of the
# job folder's *.job files, shards ended, and the time left at the pace so far.
# The shards' own lines (failed jobs, summaries) come through here, so the
# progress line is cleared before each and drawn again after it.
show_progress() {
  local total="" start_lines start_time line pending="" finished ended elapsed text
  if [ -d "$jobs" ]; then
    total="$(find "$jobs" -maxdepth 1 -name '*.job' ! -type d | wc -l)"
  fi
  start_lines="$(report_lines)"
  start_time="$SECONDS"
  draw() {
    finished=$(($(report_lines) - start_lines))
    ended=$(($(wc -l < "$joblog") - 1))
    [ "$ended" -ge 0 ] || ended=0
    elapsed=$((SECONDS - start_time))
    if [ -n "$total" ] && [ "$total" -gt 0 ] && [ "$finished" -le "$total" ]; then
      text="$finished/$total jobs ($((100 * finished / total))%), $ended/$shards shards ended"
      if [ "$finished" -gt 0 ] && [ "$finished" -lt "$total" ]; then
        text+=", $((elapsed * (total - finished) / finished)) s left"
      fi
    else
      text="$finished jobs, $ended/$shards shards ended"
    fi
    printf '\r\033[K%s' "$text" >&2
  }
  draw
  while :; do
    if IFS= read -r -t 1 line; then
      printf '\r\033[K%s\n' "$pending$line" >&2
      pending=""
    else
      [ $? -gt 128 ] || break  # end of input; otherwise a second went by
      pending+="$line"
    fi
    draw
  done
  [ -z "$pending" ] || printf '\r\033[K%s\n' "$pending" >&2
  draw
  printf '\n' >&2
}

if [ -t 2 ]; then
  run_shards "$@" 2>&1 | show_progress || true
else
  run_shards "$@" || true
fi

# The worst shard's status, in billprint-batch's order: 2 (bad usage, alike
# in every shard), then 1 (stopped, or killed, or never run), then 3, then 0.
# A shard missing from the log never ran to its end.
status=0
rank() {
  case "$1" in 2) echo 4 ;; 1) echo 3 ;; 3) echo 2 ;; 0) echo 0 ;; *) echo 3 ;; esac
}
worst() {
  if [ "$(rank "$1")" -gt "$(rank "$status")" ]; then status="$1"; fi
}
ran=0
# Columns: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command.
while IFS=$'\t' read -r _ _ _ _ _ _ exitval signal _; do
  ran=$((ran + 1))
  if [ "$signal" != 0 ]; then worst 1; else case "$exitval" in 0 | 1 | 2 | 3) worst "$exitval" ;; *) worst 1 ;; esac; fi
done < <(tail -n +2 "$joblog")
[ "$ran" -eq "$shards" ] || worst 1
[ "$stopped" -eq 0 ] || worst 1
exit "$status"

#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# One statement run on a Slurm cluster: an array job of SHARDS tasks, each
# running billprint-batch on its own shard (its array task id) against shared
# storage holding the job files and receiving the PDFs.
#
#   sbatch --array=0-7 deploy/slurm/statement-run.sbatch /shared/jobs /shared/out
#
# The shard count is the array's task count, so --array=0-15 makes 16 shards.
# Submitting the same command again resumes a stopped or partly failed run:
# complete PDFs are skipped, and each task adds to its shard's report, so the
# lines of the earlier runs ("printed" with their page counts) are kept.
# Slurm's SIGTERM at a time limit stops the workers cleanly. BILLPRINT_BATCH
# names the program (default: billprint-batch on PATH). Every task runs
# billprint-batch --check, as the other recipes do: a job with problems fails
# (reported "failed") instead of printing placeholder words.
#
# A task's exit code (scontrol show job JOBID, or sacct -j JOBID -o
# JobID,State,ExitCode where accounting runs) is billprint-batch's status:
# 0 done (COMPLETED 0:0); 3 the shard went through with failed statements
# (FAILED 3:0; each in its report; submitting again fails them again unless
# their job files were mended); 1 stopped, by a time limit or scancel, even
# scancel --signal=KILL, since Slurm sends SIGTERM first (CANCELLED 1:0;
# submitting again, or scontrol requeue JOBID_I, resumes); 2 bad usage (every
# task fails alike). Paths given relative are taken from the folder sbatch
# was run in, where the tasks start and write their logs.
#SBATCH --job-name=statement-run
#SBATCH --cpus-per-task=2
#SBATCH --mem=512M
#SBATCH --time=04:00:00
#SBATCH --output=statement-run-%A_%a.log
set -euo pipefail

jobs="${1:?usage: sbatch --array=0-N statement-run.sbatch JOB_FOLDER OUT_FOLDER}"
out="${2:?usage: sbatch --array=0-N statement-run.sbatch JOB_FOLDER OUT_FOLDER}"
shift 2
index="${SLURM_ARRAY_TASK_ID:?not started by sbatch --array}"
count="${SLURM_ARRAY_TASK_COUNT:?not started by sbatch --array}"
# Task ids must be 0..count-1 (--array=0-N, no step).
mkdir -p "$out/reports"
# exec: Slurm's signals reach billprint-batch itself.
exec "${BILLPRINT_BATCH:-billprint-batch}" --out "$out" --shard "$index/$count" \
  --jobs "${SLURM_CPUS_PER_TASK:-2}" --check --append-report "$out/reports/shard-$index-of-$count.jsonl" \
  "$@" "$jobs"
